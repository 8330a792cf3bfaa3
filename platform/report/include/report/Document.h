#pragma once
// A produced report: device-independent pages of drawing commands in
// millimetres from the top-left corner of the sheet. One production feeds
// every device: the page viewer, the printer and the PDF file all call
// paintPage.

#include "report/Definition.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <variant>
#include <vector>

namespace report {

// How a text that is wider than its field stays inside it.
enum class Overflow {
    None,    // it fits: drawn as it is
    Clip,    // free text: cut at the field's left and right edges
    Narrow,  // a number or date: drawn narrower, so that no digit is lost
};

// Text on one line, placed at the top of rect and aligned in it horizontally.
// It never reaches beyond the field's left and right edges: the paginator
// measures it and says how it overflows; a fitting text is drawn unclipped,
// so that a device's rounding never shaves a glyph off.
struct TextCommand {
    QRectF rect;  // mm
    QString text;
    int font = 0;  // index into Document::fonts
    QColor color;
    Align align = Align::Left;
    Overflow overflow = Overflow::None;
    // Overflow::Narrow: the horizontal scale that makes the text fit (below 1).
    double narrowing = 1.0;
};

struct LineCommand {
    QLineF line;    // mm
    double weight;  // pt
    QColor color;
};

// A rectangle; an invalid outline or fill draws nothing for that part.
struct RectCommand {
    QRectF rect;  // mm
    QColor outline;
    QColor fill;
    double weight;  // pt
};

struct ImageCommand {
    QRectF rect;  // mm, already fitted to the picture's proportions
    QImage image;
};

using Command = std::variant<TextCommand, LineCommand, RectCommand, ImageCommand>;

struct Page {
    std::vector<Command> commands;  // in drawing order
};

// An entry of the report's outline (see OutlineEntry): where a band with an
// entry printed.
struct OutlineNode {
    QString text;
    int page = 0;      // 0-based
    double top = 0.0;  // mm from the top of the sheet
    int parent = -1;   // index into Document::outline; -1 at the top level

    friend bool operator==(const OutlineNode&, const OutlineNode&) = default;
};

class Document {
public:
    QSizeF paperSize;  // mm, as the page lies (landscape: wider than high)
    Orientation orientation = Orientation::Portrait;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QString documentName;
    // Shared by every page's text; indexes are TextCommand::font. Add
    // through fontIndex, which keeps the drawing fonts beside them.
    std::vector<Font> fonts;
    std::vector<Page> pages;
    // In the order printed: a parent comes before its children.
    std::vector<OutlineNode> outline;
    // The report's message for a run without rows, when it printed one.
    QString noDataMessage;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The index of a font in the table, added when new.
    int fontIndex(const Font& font);
    // The font for drawing and measuring (Arial is drawn as its
    // metric-compatible substitute, see Fonts.h).
    QFont qfont(int index) const;

    // Draws page `page` (0-based) with the sheet's top-left corner at the
    // painter's origin, mapping millimetres to the device's resolution. A
    // caller that wants another size paints on a device of another resolution.
    void paintPage(int page, QPainter& painter) const;
    // The sheet's size in the painter device's pixels.
    QSizeF pagePixelSize(const QPaintDevice& device) const;

private:
    std::vector<QFont> qfonts_;  // one per entry of fonts, made once per production
};

} // namespace report
