// The report engine's speed on a dense landscape report of about 200 pages:
// a page header with boxes and rules, a day group with headings, a species
// group with subtotals and 14-column detail lines of formatted figures; and
// searching its produced pages.
//
//   report_bench --benchmark_counters_tabular=true
//
// Counters: pages, and pages per second ("pages/s") for each stage; matches
// for the searches.

#include "report/DataCursor.h"
#include "report/Definition.h"
#include "report/PdfDevice.h"
#include "report/Produce.h"
#include "report/TextSearch.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace report;

namespace {

// Each detail column c spans kEdges[c] to kEdges[c + 1], so the table holds one more edge than
// there are columns; fields F0..F13 take one column each.
constexpr int kColumns = 14;
// Column edges in mm from the left margin, as dense as the quarter report's grid.
constexpr double kEdges[kColumns + 1] = {0,     69.6,  79.4,  104.8, 130.4, 150.0, 163.0, 173.3,
                                         189.2, 205.1, 221.0, 236.8, 252.7, 268.7, 284.7};

// Every label and field in the report uses the Arial family and differs only in point size,
// weight, slant and alignment.
TextStyle style(double pt, bool bold = false, Align align = Align::Left, bool italic = false)
{
    TextStyle s;
    s.font = Font{QStringLiteral("Arial"), pt, bold, italic};
    s.align = align;
    return s;
}

Component label(QRectF r, const QString& text, TextStyle s)
{
    return component(r, Label{text, s});
}

// A horizontal rule is a Line component in a zero-height rectangle that starts at x 0, at y mm
// down the band.
Component rule(double y, double width = 284.3)
{
    return component(QRectF(0, y, width, 0), Line{});
}

// The cursor's column names and the detail and sum fields are all built here, so they always agree
// on names F0..F13.
QString fieldName(int column)
{
    return QStringLiteral("F%1").arg(column);
}

// Rows come out ordered by day, then species, then piece, so each group's break field changes only
// where a new group begins; each row holds DAY, SPECIES and the 14 columns F0..F13, the same 16
// names the list gets.
std::shared_ptr<MemoryCursor> denseData(int days, int speciesPerDay, int piecesPerSpecies)
{
    QStringList names{QStringLiteral("DAY"), QStringLiteral("SPECIES")};
    for (int c = 0; c < kColumns; ++c)
        names << fieldName(c);
    std::vector<std::vector<QVariant>> rows;
    for (int d = 0; d < days; ++d)
        for (int s = 0; s < speciesPerDay; ++s)
            for (int p = 0; p < piecesPerSpecies; ++p) {
                std::vector<QVariant> row{QDate(2024, 1, 1).addDays(d), s};
                // F0 is the species text, the only left-aligned and unformatted detail column.
                row.push_back(QStringLiteral("Espécie %1").arg(s));
                for (int c = 1; c < kColumns; ++c)
                    row.push_back(c % 4 == 0 ? QVariant(0.0) : QVariant(1234.5 * (c + p) + d));
                rows.push_back(std::move(row));
            }
    return std::make_shared<MemoryCursor>(names, std::move(rows));
}

// The report mirrors a dense landscape page: a header band, a footer with page number and
// production time, a day group holding a species group, and a detail line per row.
Report denseReport(std::shared_ptr<MemoryCursor> data)
{
    Report r;
    r.page.orientation = Orientation::Landscape;
    r.page.margins = {6.35, 6.35, 6.35, 6.35};

    Band& header = r.pageHeader;
    header.height = 31;
    header.add(label({150, 0, 132.8, 7}, QStringLiteral("Movimentação de Peças Quarteadas"),
                     style(14, true, Align::Right)));
    header.add(rule(17));
    header.add(label({0, 19, 30, 4}, QStringLiteral("Linha Produção:"), style(8, false, Align::Right, true)));
    header.add(label({31, 19, 60, 4}, QStringLiteral("<Todas>"), style(8)));
    header.add(label({0, 24, 30, 4}, QStringLiteral("Data Abate:"), style(8, false, Align::Right, true)));
    header.add(label({31, 24, 60, 4}, QStringLiteral("01/01/2024 à 31/01/2024"), style(8)));
    Box grey;
    grey.fill = QColor(230, 230, 230);
    header.add(component({259, 23, 25, 6}, grey));
    header.add(label({259, 24, 25, 5}, QStringLiteral("EST024"), style(10, true, Align::Center)));
    header.add(rule(30.5));

    Band& footer = r.pageFooter;
    footer.height = 6;
    footer.add(rule(0));
    footer.add(label({0, 1, 50, 4}, QStringLiteral("BREVANTO Software"), style(9)));
    footer.add(label({100, 1, 20, 4}, QStringLiteral("Emissão:"), style(9)));
    // The production time comes from the options, so it is the same fixed value in every
    // iteration.
    footer.add(component({120, 1, 40, 4},
                         SystemField{SystemValue::ProductionTime, QStringLiteral("dd/mm/yyyy h:nn"), style(9)}));
    footer.add(label({250, 1, 15, 4}, QStringLiteral("Pag.:"), style(9)));
    footer.add(component({265, 1, 19, 4}, SystemField{SystemValue::PageNumber, {}, style(9, false, Align::Right)}));

    // Day is listed first in the groups, making it the outer group; its break field DAY matches
    // the cursor's first column.
    Group day;
    day.name = QStringLiteral("dia");
    day.breakField = QStringLiteral("DAY");
    day.header.height = 22;
    DataField dayField;
    dayField.field = QStringLiteral("DAY");
    dayField.style = style(9, true);
    day.header.add(label({0, 0, 15, 4}, QStringLiteral("Abate:"), style(9, true, Align::Right)));
    day.header.add(component({16, 0, 30, 4}, dayField));
    Box black;
    black.fill = Qt::black;
    // The black heading box and its white label span 69.6 to 130.4 mm, that is, columns 1 to 3 of
    // kEdges.
    day.header.add(component({69.6, 9, 60.8, 4}, black));
    day.header.add(label({69.6, 9, 60.8, 4}, QStringLiteral("Abate"), [] {
        TextStyle s = style(8, true, Align::Center);
        s.color = Qt::white;
        return s;
    }()));
    // Column 0, the species text, gets no header box; columns 1 to 13 each get a box and a
    // right-aligned heading.
    for (int c = 1; c < kColumns; ++c) {
        day.header.add(component({kEdges[c], 13, kEdges[c + 1] - kEdges[c], 8}, Box{}));
        day.header.add(label({kEdges[c], 17, kEdges[c + 1] - kEdges[c] - 0.5, 4}, QStringLiteral("Qde"),
                             style(8, false, Align::Right, true)));
    }
    day.header.add(rule(21.5));
    Group species;
    species.name = QStringLiteral("especie");
    species.breakField = QStringLiteral("SPECIES");
    species.header.height = 1;
    species.header.add(rule(0.5));
    species.footer.height = 3.8;
    // The lambda adds sums for columns 4 to 13; resetGroup names the group whose footer they
    // total, and the format alternates by column parity as in the detail.
    auto sums = [&](Band& band, const QString& reset) {
        for (int c = 4; c < kColumns; ++c) {
            SumField s;
            s.field = fieldName(c);
            s.resetGroup = reset;
            s.format = c % 2 ? QStringLiteral("#,0.0;-#,0.0") : QStringLiteral("#,0;-#,0");
            s.blankWhenZero = true;
            s.style = style(7, true, Align::Right);
            band.add(component({kEdges[c], 0.2, kEdges[c + 1] - kEdges[c] - 0.5, 3.4}, s));
        }
    };
    // Species footers total one species, the day footer totals the whole day, from the same
    // columns.
    sums(species.footer, species.name);
    day.footer.height = 5;
    day.footer.add(rule(0));
    day.footer.add(label({0, 0.6, 40, 3.6}, QStringLiteral("Total Abate"), style(7, true)));
    sums(day.footer, day.name);
    day.footer.add(rule(4.6));
    r.body.groups = {day, species};

    Band& detail = r.body.detail;
    detail.height = 3.4;
    Box saldo;
    saldo.outline = QColor();
    saldo.fill = QColor(230, 230, 230);
    // This shaded box covers column 3 only, behind its detail field.
    detail.add(component({kEdges[3], 0, kEdges[4] - kEdges[3], 3.4}, saldo));
    for (int c = 0; c < kColumns; ++c) {
        DataField f;
        f.field = fieldName(c);
        f.format = c == 0 ? QString() : (c % 2 ? QStringLiteral("#,0.0;-#,0.0") : QStringLiteral("#,0;-#,0"));
        f.blankWhenZero = true;
        f.style = style(7, false, c == 0 ? Align::Left : Align::Right);
        detail.add(component({kEdges[c], 0, kEdges[c + 1] - kEdges[c] - 0.5, 3.4}, f));
    }
    // Three vertical lines, zero-width and drawn on their left edge, separate columns at 69.6,
    // 104.8 and 252.7 mm.
    for (double x : {kEdges[1], kEdges[4], kEdges[12]}) {
        Line v;
        v.edge = LineEdge::Left;
        detail.add(component({x, 0, 0, 3.4}, v));
    }

    // The body reads the input by the same name the cursor is registered under.
    r.body.input = QStringLiteral("main");
    r.setInput(QStringLiteral("main"), std::move(data));
    return r;
}

// 30 days of 4 species of 12 pieces: about 200 pages.
Report benchReport()
{
    // 30 days × 4 species × 72 pieces gives 8640 detail rows.
    return denseReport(denseData(30, 4, 12 * 6));
}

// With pt_BR, 1234.5 in a "#,0.0" column prints as 1.234,5, the text SearchAgain looks for.
ProduceOptions options()
{
    ProduceOptions o;
    o.locale = QLocale(QStringLiteral("pt_BR"));
    o.productionTime = QDateTime(QDate(2024, 2, 1), QTime(8, 30));
    return o;
}

// The report is built once outside the timed loop; each iteration produces a whole Document from
// it.
void Paginate(benchmark::State& state)
{
    Report r = benchReport();
    int pages = 0;
    for (auto _ : state) {
        Document doc = produce(r, options());
        pages = doc.pageCount();
        // Keeps the produced pages from being optimised away.
        benchmark::DoNotOptimize(doc.pages.data());
    }
    // The rate counter divides pages × iterations by the elapsed time, giving pages per second.
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Production happens once before timing, so only PDF writing is measured; each iteration
// overwrites the same file in the temporary folder.
void WritePdf(benchmark::State& state)
{
    Report r = benchReport();
    const Document doc = produce(r, options());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    for (auto _ : state)
        writePdf(doc, path);
    state.counters["pages"] = doc.pageCount();
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(doc.pageCount()) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Times production and PDF writing together in each iteration.
void ProduceAndWritePdf(benchmark::State& state)
{
    Report r = benchReport();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const Document doc = produce(r, options());
        writePdf(doc, path);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Searching the produced pages as the preview's search bar does: the first
// search of a production reads every text of every page; later ones reuse it.
void SearchFirst(benchmark::State& state)
{
    Report r = benchReport();
    const Document doc = produce(r, options());
    std::size_t matches = 0;
    for (auto _ : state) {
        // A fresh TextSearch per iteration makes every timed search the first one on the document.
        TextSearch search(doc);
        matches = search.findAll(QStringLiteral("especie 3")).size();
    }
    state.counters["pages"] = doc.pageCount();
    state.counters["matches"] = static_cast<double>(matches);
}

void SearchAgain(benchmark::State& state)
{
    Report r = benchReport();
    const Document doc = produce(r, options());
    TextSearch search(doc);
    // Only the searches in the loop are timed, and they look for a figure rather than the species
    // text.
    search.findAll(QStringLiteral("especie 3"));
    std::size_t matches = 0;
    for (auto _ : state)
        matches = search.findAll(QStringLiteral("1.234,5")).size();
    state.counters["pages"] = doc.pageCount();
    state.counters["matches"] = static_cast<double>(matches);
}

// Each benchmark reports in milliseconds.
BENCHMARK(Paginate)->Unit(benchmark::kMillisecond);
BENCHMARK(WritePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(ProduceAndWritePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAgain)->Unit(benchmark::kMillisecond);

} // namespace

// A non-empty QT_QPA_PLATFORM set by the caller is kept; only an unset or empty one becomes
// offscreen.
int main(int argc, char** argv)
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is created before the benchmark library reads its flags, and before any
    // benchmark builds fonts.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // An unknown command-line flag ends the run with exit code 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
