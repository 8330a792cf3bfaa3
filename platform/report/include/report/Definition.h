#pragma once
// The report definition: plain value types that a layout builds in C++ and
// the paginator reads. Nothing here reads data or draws; a definition can be
// copied, compared by eye in a debugger and changed between runs (visibility
// flags, captions, the logo) through the lookups of Report.
//
// Units: positions and sizes in millimetres, font sizes and line weights in
// points (1 pt = 25.4 / 72 mm). A component's rectangle is relative to the
// top-left corner of its band; a band starts at the left page margin.

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace report {

class DataCursor;
class BandEvent;
class ReportEvent;

// ---------------------------------------------------------------- page setup

enum class Orientation { Portrait, Landscape };

struct Margins {
    double left = 6.35, top = 6.35, right = 6.35, bottom = 6.35;  // mm
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    QString documentName = QStringLiteral("Report");  // the print job's and the PDF's title

    // The sheet as it lies for this orientation, in mm (A4 landscape: 297 x 210).
    QSizeF paperSize() const;
    // The area inside the margins, in mm.
    QRectF printableRect() const;
};

// ---------------------------------------------------------------- text style

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 8.0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const Font&, const Font&) = default;
};

enum class Align { Left, Right, Center };

struct TextStyle {
    Font font;
    QColor color = Qt::black;
    Align align = Align::Left;
};

// ---------------------------------------------------------------- components

// Fixed text; layouts change it between runs through Report::setText.
struct Label {
    QString text;
    TextStyle style;
};

// A field of the current row of the band's input.
// format: a number pattern ("#,0;-#,0", "#,0.0;-#,0.0") for numbers, a date
// pattern ("dd/mm/yyyy", "dd/mm/yyyy h:nn") for dates; empty takes the
// run's defaults (see Format.h).
struct DataField {
    QString field;
    QString format;
    TextStyle style;
    bool blankWhenZero = false;
    // Print only when the value differs from the one on the detail line above.
    bool suppressRepeated = false;
};

// The sum of a field over the detail rows of the band's input. It restarts at
// the start of each group named resetGroup; an empty resetGroup never
// restarts (the whole run of the report or subreport).
struct SumField {
    QString field;
    QString resetGroup;
    QString format;
    TextStyle style;
    bool blankWhenZero = false;
};

// Values the run supplies rather than the data.
enum class SystemValue {
    PageNumber,       // 1-based
    ProductionTime,   // the date and time the report was produced
};

struct SystemField {
    SystemValue value = SystemValue::PageNumber;
    QString format;  // a date pattern for ProductionTime
    TextStyle style;
};

// A rule along one edge of the component's rectangle.
enum class LineEdge { Top, Bottom, Left, Right };

struct Line {
    LineEdge edge = LineEdge::Top;
    double weight = 0.75;  // pt
    QColor color = Qt::black;
    // Vertical rules of a band that grows (wrapped text) stretch to its new height.
    bool stretchWithBand = false;
};

// A rectangle with an optional outline and an optional fill; an invalid
// colour draws nothing for that part.
struct Box {
    QColor outline = Qt::black;
    QColor fill;
    double weight = 0.75;  // pt
    bool stretchWithBand = false;
};

// A picture stretched to fit its rectangle keeping its proportions, aligned
// top-left. A null image draws nothing.
struct Image {
    QImage image;
};

// Text wrapped at words over as many lines as it needs; the band grows to
// hold it. Either fixed text or, when field is set, a field of the row.
// Line breaks in the text are kept, empty lines too.
struct Memo {
    QString text;
    QString field;
    TextStyle style;
};

struct Component;

// What a band adds to the produced report's outline each time it prints: its
// caption, then the value of a field of the band's row ("Abate 04/03/2024");
// either may be empty, and an entry whose text comes out empty is left out.
// The entry leads to the place where the band printed. A group header's entry
// holds the entries printed until its group closes, a title's those of the
// rest of its body; a subreport's entries sit under the entry open where it
// prints. Repeated group headers on a continued page add none.
struct OutlineEntry {
    QString caption;
    QString field;
    QString format;  // as DataField::format
    // What tells apart entries of the same text, added in parentheses when
    // the field has a value: "Abate 02/11/2026 (empresa 2)".
    QString detailCaption;
    QString detailField;

    bool isSet() const { return !caption.isEmpty() || !field.isEmpty(); }
};

// A band: a horizontal strip printed as a unit. height is the designed
// height; it grows with wrapped text and with the subreports it holds.
struct Band {
    QString name;
    double height = 0.0;  // mm
    bool visible = true;
    std::vector<Component> components;
    // Runs before the band is laid out, each time it prints; may change
    // visibility, texts and pictures and reopen the data of a subreport, but
    // not add or remove components or bands while the report runs.
    std::function<void(BandEvent&)> beforePrint;
    OutlineEntry outline;

    bool isEmpty() const;  // no height and nothing in it: prints nothing
    Band& add(Component c);
};

// A group of consecutive rows sharing the value of breakField (and the
// values of every enclosing group's field).
struct Group {
    QString name;
    QString breakField;
    Band header;
    Band footer;
    // Print the header again at the top of a page the group continues on.
    bool reprintHeaderOnNewPage = false;
    // A group that does not fit in the rest of a page starts on the next one,
    // unless it is longer than a whole page.
    bool keepTogether = false;
};

// What a report or a subreport lays out over one input.
struct Body {
    QString input;             // the name of a report input; empty: a single empty row
    Band title;                // once, before the first row
    std::vector<Group> groups;  // outermost first
    Band detail;               // once per row
    Band summary;              // once, after the last row
};

// A report printed inline in the band that holds it, at the full printable
// width; only the top of the component's rectangle matters. Hidden, it takes
// no room.
struct Subreport {
    Body body;
};

using ComponentKind =
    std::variant<Label, DataField, SumField, SystemField, Line, Box, Image, Memo, Subreport>;

struct Component {
    QString name;  // for the lookups of Report; may stay empty
    QRectF rect;   // mm, relative to the band
    bool visible = true;
    ComponentKind kind;

    template <class T> T* as() { return std::get_if<T>(&kind); }
    template <class T> const T* as() const { return std::get_if<T>(&kind); }
};

// Builders that keep layouts short: component(name, rect, kind).
inline Component component(QString name, QRectF rect, ComponentKind kind)
{
    return Component{std::move(name), rect, true, std::move(kind)};
}
inline Component component(QRectF rect, ComponentKind kind)
{
    return Component{QString(), rect, true, std::move(kind)};
}

// ---------------------------------------------------------------- report

// Where a run of the report goes (see Output.h). The screen is the page
// viewer's, which produces the report itself.
enum class Device { Screen, Printer, PdfFile };

struct OutputSettings {
    Device device = Device::Screen;
    QString fileName;             // the PDF file
    bool showPrintDialog = true;  // for the printer
};

// What a run shows when the main input has no rows, so that an empty page
// does not pass for a report with a blank header.
struct WhenEmpty {
    // Printed at the top of the body, across the printable width; empty: nothing.
    QString message;
    TextStyle style{Font{QStringLiteral("Arial"), 10, true, false}, Qt::black, Align::Left};
    // What the page header's and footer's fields read while there is no row
    // (the request's own values), by field name; a field not named reads empty.
    std::map<QString, QVariant> values;
};

class Report {
public:
    QString name;
    PageSetup page;
    Band pageHeader;  // at the top of every page
    Band pageFooter;  // at the bottom of every page
    Body body;
    // Runs once at the start of every production, before any band.
    std::function<void(ReportEvent&)> beforePrint;
    // Set by the caller before each run; kept until changed.
    OutputSettings output;
    WhenEmpty whenEmpty;

    // Inputs by name, read by the bodies that name them.
    void setInput(const QString& inputName, std::shared_ptr<DataCursor> cursor);
    DataCursor* input(const QString& inputName) const;  // null when not set

    // Lookups by name through every band, group and subreport; null when absent.
    Component* findComponent(const QString& componentName);
    Band* findBand(const QString& bandName);
    // The band of that name; throws Error when the report has none.
    Band& band(const QString& bandName);
    Group* findGroup(const QString& groupName);
    Subreport* findSubreport(const QString& componentName);

    // Visibility of a component or band by name; throws Error for an unknown name.
    void setVisible(const QString& componentOrBandName, bool visible);
    bool isVisible(const QString& componentOrBandName);
    // The text of a label or memo by name; throws Error for an unknown name.
    void setText(const QString& componentName, const QString& text);
    // The picture of an image component; throws Error for an unknown name.
    void setImage(const QString& componentName, const QImage& image);

private:
    std::map<QString, std::shared_ptr<DataCursor>> inputs_;
};

// Points to millimetres and back.
constexpr double kMmPerPoint = 25.4 / 72.0;
inline double pointsToMm(double pt) { return pt * kMmPerPoint; }

} // namespace report
