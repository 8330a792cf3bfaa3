/*
 * Paints grid cells in colours chosen for each cell. colorsFor takes the colours from the sheet
 * through cellColors when one is set, or otherwise from the palette's selected or normal roles. An
 * optional hook can then adjust them. paint fills the background itself and has the style draw the
 * content without selection or focus, so the style's own highlight does not cover those colours.
 */
#include "grid/StyledDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace grid {

StyledDelegate::StyledDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

CellColors StyledDelegate::colorsFor(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // A cell counts as focused when the window is active and the view has focus; without a widget,
    // an active state is enough.
    const bool focused = option.state.testFlag(QStyle::State_Active)
        && (option.widget ? option.widget->hasFocus() : true);
    CellColors colors;
    if (sheet_) {
        colors = cellColors(*sheet_, option.palette, index.row(), selected, focused);
    } else {
        colors.text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        colors.background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    }
    // The hook runs last, so it can override colours from either source.
    if (hook_)
        hook_(index, selected, colors);
    return colors;
}

void StyledDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    // initStyleOption fills in the text, check state and state flags from the index before the
    // colours are chosen.
    initStyleOption(&opt, index);
    const CellColors colors = colorsFor(opt, index);

    // Fill the cell first, then let the style draw the content (text, check
    // box) as usual in the chosen text colour, with no selection highlight of
    // its own on top of ours.
    painter->fillRect(opt.rect, colors.background);
    opt.state &= ~QStyle::State_Selected;
    opt.state &= ~QStyle::State_HasFocus;
    opt.backgroundBrush = QBrush(colors.background);
    // Three text roles get the chosen colour, so whichever one the style uses draws in it.
    opt.palette.setColor(QPalette::Text, colors.text);
    opt.palette.setColor(QPalette::WindowText, colors.text);
    opt.palette.setColor(QPalette::HighlightedText, colors.text);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace grid
