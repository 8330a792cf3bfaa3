#pragma once
// The grid styles of the library data module, kept as data: the repository's
// styles cxStyle1 to cxStyle12 and the two style sheets that assign them to the
// parts of a grid ("Default" for plain tables, "Default2" for banded ones).
// applyStyleSheet() dresses a QTableView with a sheet.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QTableView;

namespace grid {

// One style of the repository: background, text colour and font.
struct GridStyle {
    QString name;          // "cxStyle1"
    QColor background;
    QColor textColor;      // invalid: the palette's window text colour
    QString fontFamily;    // "Verdana"
    int fontPixelSize = 11;

    QFont font() const;
    // The text colour to paint with: textColor, or the palette's window text.
    QColor resolvedTextColor(const QPalette& palette) const;
};

// A style sheet: which style paints which part of a grid. A part the sheet
// leaves open is nullptr.
struct StyleSheet {
    QString name;      // "Default", "Default2"
    QString caption;   // "Windows Standard"
    const GridStyle* content = nullptr;
    const GridStyle* contentEven = nullptr;
    const GridStyle* contentOdd = nullptr;
    const GridStyle* inactiveSelection = nullptr;  // selection while the grid has no focus
    const GridStyle* selection = nullptr;
    const GridStyle* footer = nullptr;
    const GridStyle* groupRows = nullptr;
    const GridStyle* groupByBox = nullptr;
    const GridStyle* header = nullptr;
    const GridStyle* indicator = nullptr;
    const GridStyle* preview = nullptr;
    const GridStyle* bandHeader = nullptr;          // banded tables only
};

// cxStyle1 .. cxStyle12 by number; throws std::out_of_range for any other number.
const GridStyle& style(int number);
// A style by name ("cxStyle7", any letter case), or nullptr.
const GridStyle* findStyle(const QString& name);

const StyleSheet& defaultSheet();   // "Default"
const StyleSheet& default2Sheet();  // "Default2"
// A sheet by name (any letter case), or nullptr.
const StyleSheet* findStyleSheet(const QString& name);

// The colours a data cell is painted with.
struct CellColors {
    QColor text;
    QColor background;
};

// The colours of a data cell under a sheet. `row` is 0-based; the sheet's
// "even rows" are the second, fourth, ... rows as the user counts them.
CellColors cellColors(const StyleSheet& sheet, const QPalette& palette, int row, bool selected,
                      bool gridHasFocus);

// Dresses a table view with a sheet: the content font, a StyledDelegate that
// paints rows and selection, the header and row-indicator colours. A DataGrid
// also takes the footer colours (DataGrid::setGridStyle calls this).
void applyStyleSheet(QTableView& view, const StyleSheet& sheet);

} // namespace grid
