// Report EST024 on the plant-year demo database (365 days, 800 heads a day):
// a 31-day request, in stages and whole.
//
//   quarters_bench --benchmark_counters_tabular=true
//
// The database is EST024_PLANT_YEAR_DB when set, else plant-year.db in this
// program's build folder, built on the first run when missing (about a
// million stock lots, some 430 MB, one to two minutes).
//
// Stages:
//   DataSets  the request: open Q_Relatorio, Q_Resumo, Q_ResumoRecepcaoCompra
//   Layout    one production over the open data sets, the per-day purchase
//             queries included (what the preview does)
//   Paginate  one production over the same rows held in memory: the engine alone
//   Pdf       writing the produced pages to a PDF file
//   Request   all of it, as `est024 pdf` runs it
//   PreviewYear/0  the preview of the whole plant-year (365 days) as Visualiza
//             opens it: the window produces the report, the per-day purchase
//             queries included, and shows its first page; the finding aids hidden
//   PreviewYear/1  the same with outline, thumbnails and search bar shown
//   SearchYear  searching the year's pages for a species: the first search,
//             which reads the pages, then one more
// Counters: pages, pages/s, and the process's peak resident memory (peak_MB).

#include "quarters/DataSets.h"
#include "quarters/Layout.h"
#include "quarters/QuartersReport.h"

#include "forms/TF_Preview.h"
#if __has_include("forms/PreviewPanels.h")
#include "forms/PreviewPanels.h"
#define EST024_BENCH_PREVIEW_PANELS 1
#endif
#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Query.h"
#include "report/DataCursor.h"
#include "report/PageViewer.h"
#include "report/PdfDevice.h"
#include "report/QueryCursor.h"
#if __has_include("report/TextSearch.h")
#include "report/TextSearch.h"
#endif
#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/StandinFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <sys/resource.h>

namespace {

// 31 slaughter days in the middle of the plant-year (it starts on 2 November 2026).
const dbaccess::DateTime kFrom = dbaccess::toDateTime({2027, 3, 1});
const dbaccess::DateTime kTo = dbaccess::toDateTime({2027, 3, 31});

std::string plantPath()
{
    if (const char* p = std::getenv("EST024_PLANT_YEAR_DB"); p && *p)
        return p;
    return EST024_BENCH_DIR "/plant-year.db";
}

void ensurePlant(const std::string& path)
{
    if (QFileInfo::exists(QString::fromStdString(path)))
        return;
    std::fprintf(stderr, "building the plant-year demo database %s (one to two minutes)\n", path.c_str());
    suitedb::DemoOptions demo;
    demo.days = 365;
    demo.headsPerDay = 800;
    suitedb::createStandinFile(path, {}, [&](sqlite3* db) { suitedb::fillDemoPlant(db, demo); });
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

quarters::RequestFilters request(dbaccess::DateTime from = kFrom, dbaccess::DateTime to = kTo)
{
    quarters::RequestFilters f;
    f.dataInicial = from;
    f.dataFinal = to;
    f.dataBase = to;
    f.dataBaseConsumo = to;
    f.quebraEmpresa = true;
    return f;
}

// The whole plant-year: 2 November 2026 to 1 November 2027.
quarters::RequestFilters yearRequest()
{
    return request(dbaccess::toDateTime({2026, 11, 2}), dbaccess::toDateTime({2027, 11, 1}));
}

report::ProduceOptions options()
{
    report::ProduceOptions o = quarters::QuartersReport::defaultOptions();
    o.locale = QLocale(QStringLiteral("pt_BR"));
    return o;
}

// The connection to the plant, the shared database object and one report
// window's data sets and report, for the whole run.
struct Session {
    std::unique_ptr<dbaccess::Connection> connection;
    dbaccess::Database database{"Data_Base"};
    std::unique_ptr<quarters::DataSets> dataSets;
    std::unique_ptr<quarters::QuartersReport> report;

    Session()
    {
        suitedb::registerPackages();
        const std::string path = plantPath();
        ensurePlant(path);
        connection = dbaccess::Connection::open("sqlite:" + path + ";user=ORVEX");
        database.attach(connection.get());
        dbaccess::Query q;
        q.sql().setText("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;");
        q.execSql();
        dataSets = std::make_unique<quarters::DataSets>();
        report = std::make_unique<quarters::QuartersReport>(*dataSets);
    }
};

Session& session()
{
    static Session s;
    return s;
}

void setCounters(benchmark::State& state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMegabytes();
}

void DataSets(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state)
        quarters::applyRequest(*s.dataSets, *s.report, request());
    state.counters["main_rows"] = s.dataSets->Q_Relatorio.recordCount();
    state.counters["peak_MB"] = peakMegabytes();
}

void Layout(benchmark::State& state)
{
    Session& s = session();
    quarters::applyRequest(*s.dataSets, *s.report, request());
    int pages = 0;
    for (auto _ : state)
        pages = s.report->produce(options()).pageCount();
    setCounters(state, pages);
}

// The rows of a query as the engine reads them, kept in memory.
std::shared_ptr<report::MemoryCursor> copyOf(dbaccess::Query& query)
{
    report::QueryCursor cursor(query);
    std::vector<report::MemoryCursor::FieldDef> fields;
    for (int i = 0; i < cursor.fieldCount(); ++i)
        fields.push_back({cursor.fieldName(i), cursor.fieldType(i)});
    std::vector<std::vector<QVariant>> rows;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < cursor.fieldCount(); ++i)
            row.push_back(cursor.value(i));
        rows.push_back(std::move(row));
    }
    return std::make_shared<report::MemoryCursor>(std::move(fields), std::move(rows));
}

std::vector<std::vector<QVariant>> rowsOf(report::MemoryCursor& cursor)
{
    std::vector<std::vector<QVariant>> rows;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < cursor.fieldCount(); ++i)
            row.push_back(cursor.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

void Paginate(benchmark::State& state)
{
    Session& s = session();
    quarters::applyRequest(*s.dataSets, *s.report, request());
    // Every day's purchase list is read from the database once, beforehand;
    // during the measured runs the day's rule only puts its rows in place.
    s.dataSets->openPurchasesOfDay(kFrom, 0, kTo);
    const std::shared_ptr<report::MemoryCursor> compras = copyOf(s.dataSets->Q_RecepcaoCompra);
    std::map<std::pair<double, double>, std::vector<std::vector<QVariant>>> purchases;
    quarters::ReportSources sources;
    sources.valorConfiguracao = [](const std::string&) { return dbaccess::Value::fromText("E"); };
    sources.openPurchasesOfDay = [&](dbaccess::DateTime day, double company, dbaccess::DateTime consumo) {
        auto it = purchases.find({day.days, company});
        if (it == purchases.end()) {
            s.dataSets->openPurchasesOfDay(day, company, consumo);
            it = purchases.emplace(std::make_pair(day.days, company), rowsOf(*copyOf(s.dataSets->Q_RecepcaoCompra)))
                     .first;
        }
        compras->setRows(it->second);
        return !it->second.empty();
    };
    quarters::QuartersReport inMemory(sources);
    inMemory.ppRelatorio.setInput(quarters::kInputRelatorio, copyOf(s.dataSets->Q_Relatorio));
    inMemory.ppRelatorio.setInput(quarters::kInputResumo, copyOf(s.dataSets->Q_Resumo));
    inMemory.ppRelatorio.setInput(quarters::kInputResumoRecepcaoCompra, copyOf(s.dataSets->Q_ResumoRecepcaoCompra));
    inMemory.ppRelatorio.setInput(quarters::kInputRecepcaoCompra, compras);
    inMemory.setSummariesVisible(true);
    inMemory.produce(options());  // fills the purchase cache
    int pages = 0;
    for (auto _ : state)
        pages = inMemory.produce(options()).pageCount();
    setCounters(state, pages);
}

void Pdf(benchmark::State& state)
{
    Session& s = session();
    quarters::applyRequest(*s.dataSets, *s.report, request());
    const report::Document document = s.report->produce(options());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EST024.pdf"));
    for (auto _ : state)
        report::writePdf(document, path);
    setCounters(state, document.pageCount());
    state.counters["pdf_KB"] = static_cast<double>(QFileInfo(path).size()) / 1024.0;
}

void Request(benchmark::State& state)
{
    Session& s = session();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EST024.pdf"));
    int pages = 0;
    for (auto _ : state) {
        quarters::applyRequest(*s.dataSets, *s.report, request());
        pages = s.report->writePdf(path, options());
    }
    setCounters(state, pages);
}

// The year's data sets are opened once, outside the measured runs (about 6 s).
void openYear()
{
    static bool opened = false;
    if (!opened) {
        Session& s = session();
        quarters::applyRequest(*s.dataSets, *s.report, yearRequest());
        opened = true;
    }
}

void PreviewYear(benchmark::State& state)
{
    Session& s = session();
    openYear();
#ifdef EST024_BENCH_PREVIEW_PANELS
    forms::PreviewPanels::resetSessionState();
    forms::PreviewPanels::SessionState& aids = forms::PreviewPanels::sessionState();
    aids.outline = aids.thumbnails = aids.search = state.range(0) != 0;
#else
    if (state.range(0) != 0) {
        state.SkipWithError("this build has no finding aids");
        return;
    }
#endif
    int pages = 0;
    for (auto _ : state) {
        forms::TF_Preview preview;
        preview.Open(s.report->ppRelatorio);
        // The window produces the report once it is up, then paints.
        while (!preview.executed())
            QCoreApplication::processEvents();
        preview.repaint();
        for (int i = 0; i < 5; ++i)  // what the shown aids do before the window is idle
            QCoreApplication::processEvents();
        pages = preview.ppViewer1->pageCount();
        preview.close();
    }
    setCounters(state, pages);
}

void SearchYear(benchmark::State& state)
{
#if __has_include("report/TextSearch.h")
    Session& s = session();
    openYear();
    const report::Document document = s.report->produce(options());
    std::size_t matches = 0;
    for (auto _ : state) {
        report::TextSearch search(document);
        matches = search.findAll(QStringLiteral("suino")).size();
        matches += search.findAll(QStringLiteral("bovino")).size();
    }
    setCounters(state, document.pageCount());
    state.counters["matches"] = static_cast<double>(matches);
#else
    state.SkipWithError("this build has no text search");
#endif
}

BENCHMARK(DataSets)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(Layout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Paginate)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Pdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Request)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(PreviewYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(SearchYear)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Text is laid out and drawn by Qt's GUI module, the preview is a window;
    // no display is needed.
    static char platform[] = "-platform", offscreen[] = "offscreen";
    std::vector<char*> qtArgs{argv[0], platform, offscreen};
    int qtArgc = static_cast<int>(qtArgs.size());
    QApplication app(qtArgc, qtArgs.data());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
