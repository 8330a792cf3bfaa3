/*
 * The twelve styles live in one function-local static array built on first use. Each of the two
 * sheets is its own static that points into that array, so the style pointers stay valid for the
 * program's lifetime. cellColors picks the style for one data cell by row parity, selection and
 * focus. applyStyleSheet pushes a sheet onto a view through its font, a StyledDelegate, and Qt
 * style sheets for the two headers.
 */
#include "grid/GridStyles.h"

#include "grid/StyledDelegate.h"

#include <QHeaderView>
#include <QTableView>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace grid {

namespace {

// Verdana at 11 pixels is the default; only cxStyle12 gives its own family and size.
GridStyle make(const char* name, QColor background, QColor text, const char* family = "Verdana", int pixels = 11)
{
    return GridStyle{QString::fromLatin1(name), background, text, QString::fromLatin1(family), pixels};
}

// The repository as the data module declares it (colours as RGB).
const std::array<GridStyle, 12>& repository()
{
    // Built once, so the addresses that the sheets and findStyle return never change.
    static const std::array<GridStyle, 12> styles{{
        make("cxStyle1", QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0)),
        make("cxStyle2", QColor(0xF1, 0xF0, 0xED), QColor(0, 0, 0)),
        make("cxStyle3", QColor(0xFF, 0xFF, 0xFF), QColor(0, 0, 0)),
        make("cxStyle4", QColor(0xD4, 0xD0, 0xC8), QColor(0, 0, 0)),
        make("cxStyle5", QColor(0x80, 0x80, 0x80), QColor(0xD4, 0xD0, 0xC8)),
        make("cxStyle6", QColor(0x3A, 0x6E, 0xA5), QColor(0xFF, 0xFF, 0xFF)),
        make("cxStyle7", QColor(0xDE, 0xDE, 0xBC), QColor()),  // window text colour
        make("cxStyle8", QColor(0x0A, 0x24, 0x6A), QColor(0xFF, 0xFF, 0xFF)),
        make("cxStyle9", QColor(0xD4, 0xD0, 0xC8), QColor(0, 0, 0)),
        make("cxStyle10", QColor(0xFF, 0xFF, 0xFF), QColor(0x0A, 0x24, 0x6A)),
        make("cxStyle11", QColor(0x0A, 0x24, 0x6A), QColor(0xFF, 0xFF, 0xFF)),
        make("cxStyle12", QColor(0xD4, 0xD0, 0xC8), QColor(0, 0, 0), "Tahoma", 13),
    }};
    return styles;
}

// Both sheets assign the same styles to the same parts; they differ only in name and in having a
// band header (cxStyle12) when banded.
StyleSheet makeSheet(const char* name, bool banded)
{
    StyleSheet s;
    s.name = QString::fromLatin1(name);
    s.caption = u"Windows Standard"_s;
    s.content = &style(1);
    s.contentEven = &style(2);
    s.contentOdd = &style(3);
    s.footer = &style(4);
    s.groupRows = &style(5);
    s.groupByBox = &style(6);
    s.header = &style(7);
    s.inactiveSelection = &style(8);
    s.indicator = &style(9);
    s.preview = &style(10);
    s.selection = &style(11);
    s.bandHeader = banded ? &style(12) : nullptr;
    return s;
}

QString cssColor(const QColor& c)
{
    // HexRgb gives "#rrggbb", so any alpha is dropped in the CSS.
    return c.name(QColor::HexRgb);
}

} // namespace

QFont GridStyle::font() const
{
    QFont f(fontFamily);
    f.setPixelSize(fontPixelSize);
    return f;
}

QColor GridStyle::resolvedTextColor(const QPalette& palette) const
{
    // An invalid colour, as in cxStyle7, means the palette's window text colour at the time of the
    // call.
    return textColor.isValid() ? textColor : palette.color(QPalette::WindowText);
}

const GridStyle& style(int number)
{
    // Numbers are 1-based: style(12) reads index 11, while 0 or 13 throws.
    if (number < 1 || number > static_cast<int>(repository().size()))
        throw std::out_of_range("grid style number out of range");
    return repository()[static_cast<std::size_t>(number - 1)];
}

const GridStyle* findStyle(const QString& name)
{
    for (const GridStyle& s : repository())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const StyleSheet& defaultSheet()
{
    static const StyleSheet sheet = makeSheet("Default", false);
    return sheet;
}

const StyleSheet& default2Sheet()
{
    static const StyleSheet sheet = makeSheet("Default2", true);
    return sheet;
}

const StyleSheet* findStyleSheet(const QString& name)
{
    for (const StyleSheet* s : {&defaultSheet(), &default2Sheet()})
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

CellColors cellColors(const StyleSheet& sheet, const QPalette& palette, int row, bool selected, bool gridHasFocus)
{
    // Row 0, the user's first and so "odd" row, takes contentOdd; row 1 takes contentEven. A
    // selected row takes selection when the grid has focus; otherwise it takes inactiveSelection
    // if the sheet has one, else selection.
    const GridStyle* s = sheet.content;
    if (selected)
        s = gridHasFocus ? sheet.selection : (sheet.inactiveSelection ? sheet.inactiveSelection : sheet.selection);
    else if (row % 2 == 1 && sheet.contentEven)
        s = sheet.contentEven;
    else if (row % 2 == 0 && sheet.contentOdd)
        s = sheet.contentOdd;
    // When the chosen part is nullptr, the palette decides: Highlight and HighlightedText for a
    // selected cell, Base and Text otherwise.
    if (!s)
        return CellColors{palette.color(selected ? QPalette::HighlightedText : QPalette::Text),
                          palette.color(selected ? QPalette::Highlight : QPalette::Base)};
    return CellColors{s->resolvedTextColor(palette), s->background};
}

void applyStyleSheet(QTableView& view, const StyleSheet& sheet)
{
    if (sheet.content)
        view.setFont(sheet.content->font());

    // An existing StyledDelegate is reused, so a DataGrid keeps its delegate and the window's draw
    // hook. Any other delegate is replaced by a new one parented to the view.
    auto* delegate = qobject_cast<StyledDelegate*>(view.itemDelegate());
    if (!delegate) {
        delegate = new StyledDelegate(&view);
        view.setItemDelegate(delegate);
    }
    delegate->setStyleSheet(&sheet);

    // Header and row indicator through Qt style sheets: the one way to colour
    // header sections under every platform style.
    auto sectionCss = [&](const GridStyle* s) {
        if (!s)
            return QString();
        // The text colour is resolved against the view's palette now, so later palette changes do
        // not reach the headers. The size goes in a separate arg call because it is an int.
        return u"QHeaderView::section { background-color: %1; color: %2; font-family: \"%3\"; font-size: %4px; }"_s
            .arg(cssColor(s->background), cssColor(s->resolvedTextColor(view.palette())), s->fontFamily)
            .arg(s->fontPixelSize);
    };
    // A part the sheet leaves open yields an empty string, which clears any header style set
    // earlier.
    view.horizontalHeader()->setStyleSheet(sectionCss(sheet.header));
    view.verticalHeader()->setStyleSheet(sectionCss(sheet.indicator));
    view.viewport()->update();
}

} // namespace grid
