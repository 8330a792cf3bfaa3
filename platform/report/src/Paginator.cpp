// The paginator: walks the definition over the rows of its inputs and places
// bands on pages. Group sums live in accumulators of the body being run and
// are updated once per detail row, never by the drawing.

#include "report/DataCursor.h"
#include "report/Error.h"
#include "report/Fonts.h"
#include "report/Format.h"
#include "report/Produce.h"

#include "decimal/ExactSum.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace report {

namespace {

constexpr double kEpsilon = 1e-6;  // mm: rounding slack when testing whether a band fits
// Text is measured at the PDF writer's resolution so that a wrapped line fits
// its column on paper as it does in the layout.
constexpr int kMeasureDpi = 1200;
constexpr double kMmPerMeasurePixel = 25.4 / kMeasureDpi;

// The rows of one input, read when the body that uses it starts.
struct RowSet {
    QStringList names;
    std::vector<std::vector<QVariant>> rows;

    int index(const QString& name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int require(const QString& name) const
    {
        const int i = index(name);
        // An input that was never opened has no fields: its fields read as empty.
        if (i < 0 && !names.isEmpty())
            throw Error("report: the input has no field \"" + name.toStdString() + "\"");
        return i;
    }
};

RowSet readRows(DataCursor* cursor)
{
    RowSet set;
    if (!cursor) {  // a body without input prints its detail once
        set.rows.emplace_back();
        return set;
    }
    cursor->first();
    const int n = cursor->fieldCount();
    for (int i = 0; i < n; ++i)
        set.names << cursor->fieldName(i);
    if (const int count = cursor->recordCount(); count > 0)
        set.rows.reserve(static_cast<std::size_t>(count));
    for (; !cursor->eof(); cursor->next()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            row.push_back(cursor->value(i));
        set.rows.push_back(std::move(row));
    }
    return set;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

// A running sum of one SumField, exact as the database sums its numbers: a
// subtotal of weights that cancel is 0 and prints blank, not "-0,0".
struct Accumulator {
    int field = -1;
    int resetGroup = -1;  // -1: never restarts
    decimal::ExactSum sum;
};

// One body (the report's or a subreport's) while it runs.
struct BodyRun {
    Body& body;
    RowSet data;
    int row = -1;  // the row bands print with; -1 when there are none
    std::vector<int> breakFields;
    std::vector<bool> open;  // a group whose header printed and whose footer has not
    // Per group: how many outline entries were open before its header printed.
    std::vector<std::size_t> outlineMark;
    std::vector<Accumulator> sums;
    QHash<const Component*, int> sumSlot;
    QHash<const Component*, int> fieldOf;  // resolved field indexes of data fields
    QHash<const Component*, QVariant> previous;  // for suppressed repeated values

    BodyRun(Body& b, RowSet rows) : body(b), data(std::move(rows)) {}

    const std::vector<QVariant>* currentRow() const
    {
        if (row < 0 || row >= static_cast<int>(data.rows.size()))
            return nullptr;
        return &data.rows[static_cast<std::size_t>(row)];
    }
    int fieldIndex(const Component& c, const QString& name)
    {
        auto it = fieldOf.find(&c);
        if (it == fieldOf.end())
            it = fieldOf.insert(&c, data.require(name));
        return *it;
    }
    QVariant value(const Component& c, const QString& name)
    {
        const auto* r = currentRow();
        const int i = fieldIndex(c, name);
        return (r && i >= 0 && i < static_cast<int>(r->size())) ? (*r)[static_cast<std::size_t>(i)] : QVariant();
    }
};

// A part of a band: either fixed components, placed as a block, or one
// subreport, which flows over pages band by band.
struct Segment {
    const Component* subreport = nullptr;
    std::vector<const Component*> components;
    double top = 0.0;     // mm, the band coordinate that maps to the segment's top
    double height = 0.0;  // mm, designed
};

struct MemoLayout {
    QStringList lines;
    double lineHeight = 0.0;  // mm
};

struct StaticLayout {
    double height = 0.0;
    QHash<const Component*, MemoLayout> memos;
};

// Widths of texts in the production's fonts, in mm at the measuring
// resolution. Most texts of a page are short Latin-1 strings well inside
// their fields: the sum of the characters' advances, kept per font, settles
// those without shaping; only a text near or past its field's width is
// shaped whole (kerning included).
class TextWidths {
public:
    explicit TextWidths(const QPaintDevice* device) : device_(device) {}

    // The width of text (mm), shaped whole only where the sum of its
    // characters' advances cannot decide whether it fits widthMm.
    double measure(const Document& doc, int font, const QString& text, double widthMm)
    {
        FontWidths& f = widthsOf(doc, font);
        double sum = 0.0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u > 0xFF)
                return width(doc, font, text);
            double& advance = f.advances[u];
            if (advance < 0.0)
                advance = f.metrics.horizontalAdvance(c) * kMmPerMeasurePixel;
            sum += advance;
        }
        // Kerning only narrows these fonts' pairs, and by a little: a sum
        // inside the field fits, one a tenth wider does not, whatever the
        // shaping does. Only what lies between is shaped.
        if (sum <= widthMm + kEpsilon || sum > widthMm * 1.1)
            return sum;
        return width(doc, font, text);
    }

    double width(const Document& doc, int font, const QString& text)
    {
        // Figures and captions repeat from line to line: each is shaped once.
        FontWidths& f = widthsOf(doc, font);
        if (const auto it = f.shaped.constFind(text); it != f.shaped.constEnd())
            return *it;
        const double w = f.metrics.horizontalAdvance(text) * kMmPerMeasurePixel;
        f.shaped.insert(text, w);
        return w;
    }

private:
    struct FontWidths {
        QFontMetricsF metrics;
        std::array<double, 256> advances;
        QHash<QString, double> shaped;
    };

    FontWidths& widthsOf(const Document& doc, int font)
    {
        const auto i = static_cast<std::size_t>(font);
        while (fonts_.size() <= i) {
            const auto next = static_cast<int>(fonts_.size());
            FontWidths f{QFontMetricsF(doc.qfont(next), device_), {}, {}};
            f.advances.fill(-1.0);
            fonts_.push_back(std::make_unique<FontWidths>(std::move(f)));
        }
        return *fonts_[i];
    }

    const QPaintDevice* device_;
    std::vector<std::unique_ptr<FontWidths>> fonts_;
};

} // namespace

// The row a band rule reads.
class ProductionState {
public:
    const RowSet* rows = nullptr;
    int row = -1;

    QVariant value(const QString& field) const
    {
        if (!rows)
            return {};
        const int i = rows->require(field);
        if (i < 0 || row < 0 || row >= static_cast<int>(rows->rows.size()))
            return {};
        const auto& r = rows->rows[static_cast<std::size_t>(row)];
        return i < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(i)] : QVariant();
    }
};

QVariant BandEvent::value(const QString& field) const
{
    return state_.value(field);
}

namespace {

class Paginator {
public:
    Paginator(Report& report, const ProduceOptions& options)
        : report_(report), options_(options), measureDevice_(1, 1, QImage::Format_ARGB32), widths_(&measureDevice_)
    {
        registerFontSubstitutions();
        const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        measureDevice_.setDotsPerMeterX(dpm);
        measureDevice_.setDotsPerMeterY(dpm);
        when_ = options.productionTime.isValid() ? options.productionTime : QDateTime::currentDateTime();
    }

    Document run()
    {
        if (report_.beforePrint) {
            ReportEvent e(report_, when_);
            report_.beforePrint(e);
        }
        const PageSetup& setup = report_.page;
        doc_.paperSize = setup.paperSize();
        doc_.orientation = setup.orientation;
        doc_.paper = setup.paper;
        doc_.documentName = setup.documentName;
        printable_ = setup.printableRect();

        BodyRun main(report_.body, readRows(inputFor(report_.body)));
        prepare(main, true);
        main.row = main.data.rows.empty() ? -1 : 0;
        mainRun_ = &main;
        // Without rows the page bands read the request's own values.
        std::optional<BodyRun> request;
        pageRun_ = &main;
        if (main.data.rows.empty() && !report_.whenEmpty.values.empty()) {
            request.emplace(report_.body, requestRow(main.data.names));
            request->row = 0;
            pageRun_ = &*request;
        }
        newPage();
        runBody(main);
        finishPage();
        placeOutline();  // entries of bands that printed nothing: where the run ended
        mainRun_ = nullptr;
        pageRun_ = nullptr;
        return std::move(doc_);
    }

private:
    // ------------------------------------------------------------ set-up

    // One row of the values a report shows when it has no rows, under the
    // main input's field names and the values' own.
    RowSet requestRow(const QStringList& inputNames) const
    {
        RowSet set;
        set.names = inputNames;
        for (const auto& [name, value] : report_.whenEmpty.values)
            if (set.index(name) < 0)
                set.names << name;
        std::vector<QVariant> row(static_cast<std::size_t>(set.names.size()));
        for (const auto& [name, value] : report_.whenEmpty.values)
            row[static_cast<std::size_t>(set.index(name))] = value;
        set.rows.push_back(std::move(row));
        return set;
    }

    // The report's word that nothing matched, at the top of the body.
    void placeNoDataMessage()
    {
        const WhenEmpty& empty = report_.whenEmpty;
        if (empty.message.isEmpty())
            return;
        const QFontMetricsF metrics(doc_.qfont(doc_.fontIndex(empty.style.font)), &measureDevice_);
        const double lineHeight = metrics.lineSpacing() * kMmPerMeasurePixel;
        const QRectF rect(printable_.left(), y_ + lineHeight, printable_.width(), lineHeight);
        text(doc_.pages.back(), nullptr, rect, empty.message, empty.style);
        y_ = rect.bottom() + lineHeight;
        pageFresh_ = false;
        doc_.noDataMessage = empty.message;
    }

    DataCursor* inputFor(const Body& body) const
    {
        if (body.input.isEmpty())
            return nullptr;
        DataCursor* c = report_.input(body.input);
        if (!c)
            throw Error("report: no input named \"" + body.input.toStdString() + "\"");
        return c;
    }

    void collectSums(BodyRun& run, const Band& band)
    {
        for (const Component& c : band.components) {
            const auto* sum = c.as<SumField>();
            if (!sum)
                continue;
            Accumulator acc;
            acc.field = run.data.require(sum->field);
            if (!sum->resetGroup.isEmpty()) {
                for (std::size_t g = 0; g < run.body.groups.size(); ++g)
                    if (run.body.groups[g].name == sum->resetGroup)
                        acc.resetGroup = static_cast<int>(g);
                if (acc.resetGroup < 0)
                    throw Error("report: a sum restarts with an unknown group \"" +
                                sum->resetGroup.toStdString() + "\"");
            }
            run.sumSlot.insert(&c, static_cast<int>(run.sums.size()));
            run.sums.push_back(acc);
        }
    }

    void prepare(BodyRun& run, bool isMain)
    {
        Body& body = run.body;
        for (const Group& g : body.groups)
            run.breakFields.push_back(run.data.require(g.breakField));
        run.open.assign(body.groups.size(), false);
        run.outlineMark.assign(body.groups.size(), 0);
        collectSums(run, body.title);
        for (const Group& g : body.groups) {
            collectSums(run, g.header);
            collectSums(run, g.footer);
        }
        collectSums(run, body.detail);
        collectSums(run, body.summary);
        if (isMain) {
            collectSums(run, report_.pageHeader);
            collectSums(run, report_.pageFooter);
        }
    }

    // ------------------------------------------------------------ bodies

    // The first group (outermost first) that breaks between row-1 and row;
    // the group count when none does.
    int firstBreak(const BodyRun& run, int row) const
    {
        const auto& prev = run.data.rows[static_cast<std::size_t>(row - 1)];
        const auto& cur = run.data.rows[static_cast<std::size_t>(row)];
        for (std::size_t g = 0; g < run.breakFields.size(); ++g) {
            const auto f = static_cast<std::size_t>(run.breakFields[g]);
            if (run.breakFields[g] >= 0 && !sameValue(prev[f], cur[f]))
                return static_cast<int>(g);
        }
        return static_cast<int>(run.breakFields.size());
    }

    void runBody(BodyRun& run)
    {
        stack_.push_back(&run);
        Body& body = run.body;
        const int rows = static_cast<int>(run.data.rows.size());
        const int groups = static_cast<int>(body.groups.size());

        run.row = rows > 0 ? 0 : -1;
        const std::size_t bodyOutline = outlineOpen_.size();
        emitBand(body.title, BandKind::Title, run);
        if (rows == 0 && &run == mainRun_)
            placeNoDataMessage();

        for (int r = 0; r < rows; ++r) {
            const int brk = r == 0 ? 0 : firstBreak(run, r);
            if (r > 0 && brk < groups) {
                run.row = r - 1;  // footers print with the group's last row
                closeGroups(run, brk);
            }
            run.row = r;
            for (int g = brk; g < groups; ++g) {
                for (Accumulator& acc : run.sums)
                    if (acc.resetGroup == g)
                        acc.sum = decimal::ExactSum();
                Group& group = body.groups[static_cast<std::size_t>(g)];
                if (group.keepTogether)
                    keepTogether(run, g, r);
                run.outlineMark[static_cast<std::size_t>(g)] = outlineOpen_.size();
                emitBand(group.header, BandKind::GroupHeader, run);
                run.open[static_cast<std::size_t>(g)] = true;
            }
            // Counted here, once, wherever the detail line lands.
            const auto& row = run.data.rows[static_cast<std::size_t>(r)];
            for (Accumulator& acc : run.sums) {
                if (acc.field < 0)
                    continue;
                const QVariant& v = row[static_cast<std::size_t>(acc.field)];
                if (!v.isNull())
                    acc.sum.add(v.toDouble());
            }
            emitBand(body.detail, BandKind::Detail, run);
        }
        if (rows > 0) {
            run.row = rows - 1;
            closeGroups(run, 0);
        }
        emitBand(body.summary, BandKind::Summary, run);
        closeOutline(bodyOutline);
        stack_.pop_back();
    }

    void closeGroups(BodyRun& run, int outermost)
    {
        for (int g = static_cast<int>(run.body.groups.size()) - 1; g >= outermost; --g) {
            // Still open while its footer prints: a footer pushed to a new
            // page is preceded by its group's repeated header.
            emitBand(run.body.groups[static_cast<std::size_t>(g)].footer, BandKind::GroupFooter, run);
            run.open[static_cast<std::size_t>(g)] = false;
            closeOutline(run.outlineMark[static_cast<std::size_t>(g)]);
        }
    }

    // Moves a group that does not fit in the rest of the page to the next
    // one, unless it would not fit on a fresh page either.
    void keepTogether(BodyRun& run, int group, int fromRow)
    {
        if (pageFresh_)
            return;
        const double needed = measureGroup(run, group, fromRow);
        const double left = bodyBottom_ - y_;
        if (needed <= left + kEpsilon)
            return;
        if (needed <= freshPageRoom() + kEpsilon)
            newPage();
    }

    // The room on a new page below the page header and the repeated headers.
    double freshPageRoom()
    {
        double top = printable_.top() + measureBand(report_.pageHeader, *pageRun_);
        for (BodyRun* run : stack_)
            for (std::size_t g = 0; g < run->body.groups.size(); ++g)
                if (run->open[g] && run->body.groups[g].reprintHeaderOnNewPage)
                    top += measureBand(run->body.groups[g].header, *run);
        return bodyBottom_ - top;
    }

    // The height of a group's rows from fromRow, headers and footers included;
    // subreports inside it count with no height.
    double measureGroup(BodyRun& run, int group, int fromRow)
    {
        const int rows = static_cast<int>(run.data.rows.size());
        const int groups = static_cast<int>(run.body.groups.size());
        const int saved = run.row;
        double h = 0.0;
        int r = fromRow;
        for (; r < rows; ++r) {
            const int brk = r == fromRow ? group : firstBreak(run, r);
            if (r > fromRow && brk <= group)
                break;
            if (r > fromRow && brk < groups) {
                run.row = r - 1;
                for (int g = groups - 1; g >= brk; --g)
                    h += measureBand(run.body.groups[static_cast<std::size_t>(g)].footer, run);
            }
            run.row = r;
            for (int g = brk; g < groups; ++g)
                h += measureBand(run.body.groups[static_cast<std::size_t>(g)].header, run);
            h += measureBand(run.body.detail, run);
        }
        run.row = r - 1;
        for (int g = groups - 1; g >= group; --g)
            h += measureBand(run.body.groups[static_cast<std::size_t>(g)].footer, run);
        run.row = saved;
        return h;
    }

    // ------------------------------------------------------------ pages

    void newPage()
    {
        if (!doc_.pages.empty())
            finishPage();
        doc_.pages.emplace_back();
        ++pageNumber_;
        if (options_.status)
            options_.status(QStringLiteral("Processando página %1").arg(pageNumber_));
        if (options_.progress)
            options_.progress(pageNumber_);

        const Band& footer = report_.pageFooter;
        bodyBottom_ = printable_.bottom() - (footer.visible ? footer.height : 0.0);
        y_ = printable_.top();
        pageFresh_ = true;  // nothing on it yet may move to another page
        // What repeats on every page is no place of the outline.
        ++outlineSuspended_;
        emitBand(report_.pageHeader, BandKind::PageHeader, *pageRun_);
        for (BodyRun* run : stack_)
            for (std::size_t g = 0; g < run->body.groups.size(); ++g)
                if (run->open[g] && run->body.groups[g].reprintHeaderOnNewPage)
                    emitBand(run->body.groups[g].header, BandKind::GroupHeader, *run);
        --outlineSuspended_;
        pageFresh_ = true;
    }

    void finishPage()
    {
        Band& footer = report_.pageFooter;
        if (!footer.visible)
            return;
        fireBeforePrint(footer, BandKind::PageFooter, *pageRun_);
        if (!footer.visible)
            return;
        const double top = printable_.bottom() - footer.height;
        for (const Segment& s : segmentsOf(footer))
            if (!s.subreport)
                placeStatic(s, *pageRun_, false, top + s.top, false, false);
    }

    // ------------------------------------------------------------ bands

    void fireBeforePrint(Band& band, BandKind kind, BodyRun& run)
    {
        if (!band.beforePrint)
            return;
        ProductionState state;
        state.rows = &run.data;
        state.row = run.row;
        BandEvent e(report_, band, kind, state, when_, pageNumber_);
        band.beforePrint(e);
    }

    void emitBand(Band& band, BandKind kind, BodyRun& run)
    {
        if (!band.visible || (band.isEmpty() && !band.beforePrint && !band.outline.isSet()))
            return;
        checkCancelled();
        fireBeforePrint(band, kind, run);
        if (!band.visible)
            return;
        openOutline(band, kind, run);
        const bool detail = kind == BandKind::Detail;
        // The page header is where a page starts: it never moves.
        const bool mayBreak = kind != BandKind::PageHeader;
        for (const Segment& s : segmentsOf(band)) {
            if (s.subreport) {
                if (!s.subreport->visible)
                    continue;
                Subreport& sub = *const_cast<Component*>(s.subreport)->as<Subreport>();
                // Read now, after the band's rule had its chance to reopen the data.
                BodyRun child(sub.body, readRows(inputFor(sub.body)));
                prepare(child, false);
                runBody(child);
            } else {
                placeStatic(s, run, detail, y_, mayBreak, true);
            }
        }
        if (detail)
            for (const Component& c : band.components)
                if (const auto* f = c.as<DataField>(); f && f->suppressRepeated)
                    run.previous.insert(&c, run.value(c, f->field));
    }

    // Places a block of fixed components at page position top (mm). With
    // advance, it takes the current position and moves it down; with
    // mayBreak, a block that does not fit starts a new page first.
    void placeStatic(const Segment& s, BodyRun& run, bool detail, double top, bool mayBreak, bool advance)
    {
        const StaticLayout layout = layoutStatic(s, run);
        if (layout.height <= 0.0 && s.components.empty())
            return;
        if (mayBreak && y_ + layout.height > bodyBottom_ + kEpsilon && !pageFresh_)
            newPage();
        if (advance) {
            top = y_;
            placeOutline();
        }
        render(s, layout, run, detail, QPointF(printable_.left(), top));
        if (advance)
            y_ += layout.height;
        if (mayBreak)
            pageFresh_ = false;
    }

    // Splits a band at its subreports. The result depends on the design
    // only, so it is worked out once per band and run.
    const std::vector<Segment>& segmentsOf(const Band& band)
    {
        if (auto it = segments_.find(&band); it != segments_.end())
            return it->second;
        std::vector<const Component*> subs;
        for (const Component& c : band.components)
            if (c.as<Subreport>())
                subs.push_back(&c);
        std::stable_sort(subs.begin(), subs.end(),
                         [](const Component* a, const Component* b) { return a->rect.top() < b->rect.top(); });
        std::vector<Segment> out;
        // Boundaries: fixed parts above the first subreport, between
        // subreports (from the end of one to the top of the next), below the last.
        double start = 0.0;
        double from = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i <= subs.size(); ++i) {
            const double until = i < subs.size() ? subs[i]->rect.top() : std::numeric_limits<double>::infinity();
            Segment fixed;
            fixed.top = start;
            const double end = i < subs.size() ? subs[i]->rect.top() : band.height;
            fixed.height = std::max(0.0, end - start);
            for (const Component& c : band.components)
                if (!c.as<Subreport>() && c.rect.top() >= from && c.rect.top() < until)
                    fixed.components.push_back(&c);
            if (fixed.height > 0.0 || !fixed.components.empty())
                out.push_back(std::move(fixed));
            if (i < subs.size()) {
                Segment sub;
                sub.subreport = subs[i];
                out.push_back(sub);
                from = subs[i]->rect.top();
                start = subs[i]->rect.bottom();
            }
        }
        return segments_.emplace(&band, std::move(out)).first->second;
    }

    double measureBand(Band& band, BodyRun& run)
    {
        if (!band.visible)
            return 0.0;
        double h = 0.0;
        for (const Segment& s : segmentsOf(band))
            if (!s.subreport)
                h += layoutStatic(s, run).height;
        return h;
    }

    // ------------------------------------------------------------ cancel

    void checkCancelled() const
    {
        if (options_.cancelled && options_.cancelled())
            throw Cancelled();
    }

    // ------------------------------------------------------------ outline

    // The band's entry, under the innermost entry still open. A group
    // header's or title's entry stays open for what follows (closeOutline).
    // Its place is that of the first thing placed after it (placeOutline).
    void openOutline(const Band& band, BandKind kind, BodyRun& run)
    {
        if (!band.outline.isSet() || outlineSuspended_ > 0)
            return;
        const OutlineEntry& entry = band.outline;
        const ProductionState row{&run.data, run.row};
        const auto joined = [](const QString& a, const QString& b) {
            return a.isEmpty() ? b : b.isEmpty() ? a : a + u' ' + b;
        };
        const auto valueOf = [&](const QString& field, const QString& format) {
            return field.isEmpty() ? QString()
                                   : formatValue(row.value(field), format, options_.locale, options_.shortDatePattern);
        };
        QString text = joined(entry.caption, valueOf(entry.field, entry.format));
        if (text.isEmpty())
            return;
        if (const QString detail = valueOf(entry.detailField, QString()); !detail.isEmpty())
            text += QStringLiteral(" (") + joined(entry.detailCaption, detail) + u')';
        OutlineNode node;
        node.text = std::move(text);
        node.parent = outlineOpen_.empty() ? -1 : outlineOpen_.back();
        const int index = static_cast<int>(doc_.outline.size());
        doc_.outline.push_back(std::move(node));
        outlineUnplaced_.push_back(index);
        if (kind == BandKind::GroupHeader || kind == BandKind::Title)
            outlineOpen_.push_back(index);
    }

    // Entries opened since `depth` entries were open are closed.
    void closeOutline(std::size_t depth)
    {
        if (outlineOpen_.size() > depth)
            outlineOpen_.resize(depth);
    }

    // Entries waiting for their place get the current one.
    void placeOutline()
    {
        if (outlineSuspended_ > 0 || outlineUnplaced_.empty())
            return;
        for (const int i : outlineUnplaced_) {
            OutlineNode& node = doc_.outline[static_cast<std::size_t>(i)];
            node.page = std::max(0, doc_.pageCount() - 1);
            node.top = y_;
        }
        outlineUnplaced_.clear();
    }

    // ------------------------------------------------------------ layout

    QString memoText(const Component& c, const Memo& m, BodyRun& run)
    {
        if (m.field.isEmpty())
            return m.text;
        return formatValue(run.value(c, m.field), QString(), options_.locale, options_.shortDatePattern);
    }

    MemoLayout wrap(const QString& text, const Font& font, double widthMm)
    {
        // The production's own font: measured with the font it is drawn with.
        const QFont qf = doc_.qfont(doc_.fontIndex(font));
        const QFontMetricsF metrics(qf, &measureDevice_);
        MemoLayout out;
        out.lineHeight = metrics.lineSpacing() * kMmPerMeasurePixel;
        if (text.isEmpty())  // no text, no lines: the band keeps its designed height
            return out;
        const double widthPx = widthMm / kMmPerMeasurePixel;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Each paragraph wraps on its own; an empty paragraph keeps its line.
        const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        for (const QString& paragraph : paragraphs) {
            if (paragraph.isEmpty()) {
                out.lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, qf, &measureDevice_);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(widthPx);
                out.lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return out;
    }

    StaticLayout layoutStatic(const Segment& s, BodyRun& run)
    {
        StaticLayout out;
        out.height = s.height;
        for (const Component* c : s.components) {
            const auto* memo = c->as<Memo>();
            if (!memo || !c->visible)
                continue;
            MemoLayout m = wrap(memoText(*c, *memo, run), memo->style.font, c->rect.width());
            const double needed = c->rect.top() - s.top + m.lines.size() * m.lineHeight;
            // The band grows by what the text needs beyond its designed box.
            out.height = std::max(out.height, s.height + std::max(0.0, needed - (c->rect.bottom() - s.top)));
            out.memos.insert(c, std::move(m));
        }
        return out;
    }

    int fontOf(const Component* c, const Font& font)
    {
        auto it = fontIndex_.find(c);
        if (it == fontIndex_.end() || doc_.fonts[static_cast<std::size_t>(*it)] != font)
            it = fontIndex_.insert(c, doc_.fontIndex(font));
        return *it;
    }

    // A text of a field; how it overflows (see Document.h): free text is cut
    // at the field's edges, a number or date (Overflow::Narrow) drawn narrower.
    void text(Page& page, const Component* c, const QRectF& rect, QString s, const TextStyle& style,
              Overflow whenWide = Overflow::Clip)
    {
        if (s.isEmpty())
            return;
        const int font = fontOf(c, style.font);
        TextCommand command{rect, std::move(s), font, style.color, style.align};
        const double needed = widths_.measure(doc_, font, command.text, rect.width());
        if (needed > rect.width() + kEpsilon) {
            command.overflow = whenWide;
            if (whenWide == Overflow::Narrow)
                command.narrowing = std::max(0.0, rect.width()) / needed;
        }
        page.commands.emplace_back(std::move(command));
    }

    // Numbers, dates and times are never cut: a lost digit would misread.
    static Overflow overflowOf(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QChar: return Overflow::Clip;
        default: return Overflow::Narrow;
        }
    }

    QString sumText(const Component* c, const SumField& sum, BodyRun& run)
    {
        double value = 0.0;
        if (auto it = run.sumSlot.find(c); it != run.sumSlot.end())
            value = run.sums[static_cast<std::size_t>(*it)].sum.value().toDouble();
        if (sum.blankWhenZero && value == 0.0)
            return {};
        return formatValue(value, sum.format, options_.locale, options_.shortDatePattern);
    }

    QString systemText(const SystemField& f) const
    {
        switch (f.value) {
        case SystemValue::PageNumber:
            return f.format.isEmpty() ? QString::number(pageNumber_)
                                      : formatNumber(pageNumber_, f.format, options_.locale);
        case SystemValue::ProductionTime:
            return formatDateTime(when_, f.format.isEmpty() ? options_.shortDatePattern + QStringLiteral(" h:nn")
                                                            : f.format);
        }
        return {};
    }

    void render(const Segment& s, const StaticLayout& layout, BodyRun& run, bool detail, QPointF origin)
    {
        Page& page = doc_.pages.back();
        const double dy = origin.y() - s.top;
        const double bandBottom = s.top + layout.height;  // band coordinates
        for (const Component* c : s.components) {
            if (!c->visible)
                continue;
            const QRectF rect = c->rect.translated(origin.x(), dy);
            std::visit(
                [&](const auto& k) {
                    using K = std::decay_t<decltype(k)>;
                    if constexpr (std::is_same_v<K, Label>) {
                        text(page, c, rect, k.text, k.style);
                    } else if constexpr (std::is_same_v<K, DataField>) {
                        const QVariant v = run.value(*c, k.field);
                        if (detail && k.suppressRepeated) {
                            auto it = run.previous.constFind(c);
                            if (it != run.previous.constEnd() && sameValue(*it, v))
                                return;
                        }
                        if (k.blankWhenZero && isZero(v))
                            return;
                        text(page, c, rect, formatValue(v, k.format, options_.locale, options_.shortDatePattern),
                             k.style, overflowOf(v));
                    } else if constexpr (std::is_same_v<K, SumField>) {
                        text(page, c, rect, sumText(c, k, run), k.style, Overflow::Narrow);
                    } else if constexpr (std::is_same_v<K, SystemField>) {
                        text(page, c, rect, systemText(k), k.style, Overflow::Narrow);
                    } else if constexpr (std::is_same_v<K, Line>) {
                        QRectF r = rect;
                        if (k.stretchWithBand)
                            r.setBottom(bandBottom + dy);
                        QLineF line;
                        switch (k.edge) {
                        case LineEdge::Top: line = QLineF(r.topLeft(), r.topRight()); break;
                        case LineEdge::Bottom: line = QLineF(r.bottomLeft(), r.bottomRight()); break;
                        case LineEdge::Left: line = QLineF(r.topLeft(), r.bottomLeft()); break;
                        case LineEdge::Right: line = QLineF(r.topRight(), r.bottomRight()); break;
                        }
                        page.commands.emplace_back(LineCommand{line, k.weight, k.color});
                    } else if constexpr (std::is_same_v<K, Box>) {
                        QRectF r = rect;
                        if (k.stretchWithBand)
                            r.setBottom(bandBottom + dy);
                        if (k.outline.isValid() || k.fill.isValid())
                            page.commands.emplace_back(RectCommand{r, k.outline, k.fill, k.weight});
                    } else if constexpr (std::is_same_v<K, Image>) {
                        if (k.image.isNull() || rect.isEmpty())
                            return;
                        // Stretched keeping its proportions, aligned top-left.
                        const QSizeF fitted = QSizeF(k.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                        page.commands.emplace_back(ImageCommand{QRectF(rect.topLeft(), fitted), k.image});
                    } else if constexpr (std::is_same_v<K, Memo>) {
                        const MemoLayout m = layout.memos.value(c);
                        double top = rect.top();
                        for (const QString& line : m.lines) {
                            text(page, c, QRectF(rect.left(), top, rect.width(), m.lineHeight), line, k.style);
                            top += m.lineHeight;
                        }
                    } else if constexpr (std::is_same_v<K, Subreport>) {
                        // Laid out as its own segment.
                    }
                },
                c->kind);
        }
    }

    Report& report_;
    const ProduceOptions& options_;
    QImage measureDevice_;
    TextWidths widths_;
    QDateTime when_;
    Document doc_;
    QRectF printable_;
    double y_ = 0.0;
    double bodyBottom_ = 0.0;
    bool pageFresh_ = true;
    int pageNumber_ = 0;
    BodyRun* mainRun_ = nullptr;
    BodyRun* pageRun_ = nullptr;  // what the page header and footer read
    std::vector<BodyRun*> stack_;
    // Node-based: a reference stays valid while subreports add their bands.
    std::unordered_map<const Band*, std::vector<Segment>> segments_;
    QHash<const Component*, int> fontIndex_;
    std::vector<int> outlineOpen_;      // entries that take children, innermost last
    std::vector<int> outlineUnplaced_;  // entries waiting for their place on a page
    int outlineSuspended_ = 0;          // > 0 while a page's repeated bands print
};

} // namespace

Document produce(Report& report, const ProduceOptions& options)
{
    Paginator p(report, options);
    return p.run();
}

} // namespace report
