#pragma once
// The delegate that paints the cells of a grid: the colours of a style sheet
// (even and odd rows, selection) and, after them, a window's own per-cell
// colouring, the way the suite's grids let a window decide a cell's colours
// just before it is drawn.

#include "grid/GridStyles.h"

#include <QStyledItemDelegate>

#include <functional>

namespace grid {

// A window's say on a cell's colours. `colors` arrives with what the sheet
// (or, without one, the palette) would paint; the hook may change both.
using CellDrawHook = std::function<void(const QModelIndex& index, bool selected, CellColors& colors)>;

class StyledDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StyledDelegate(QObject* parent = nullptr);

    // nullptr: the palette's colours.
    void setStyleSheet(const StyleSheet* sheet) { sheet_ = sheet; }
    const StyleSheet* styleSheet() const { return sheet_; }

    void setCellDrawHook(CellDrawHook hook) { hook_ = std::move(hook); }

    // The colours a cell is painted with (what paint() uses; tests read it).
    CellColors colorsFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const StyleSheet* sheet_ = nullptr;
    CellDrawHook hook_;
};

} // namespace grid
