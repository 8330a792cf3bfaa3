// The report over its real data sets, on a small demo plant of the stand-in
// database: what the request opens is what the pages show, day by day.

#include "LayoutFixture.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Query.h"
#include "report/Format.h"
#include "report/PdfDevice.h"
#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/StandinFile.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarters;
using namespace quarters::test;

namespace {

// Four slaughter days, Monday 2 to Thursday 5 November 2026, built once.
struct Plant {
    QTemporaryDir dir;
    std::string path;
    Plant()
    {
        suitedb::registerPackages();
        path = dir.filePath(QStringLiteral("plant.db")).toStdString();
        suitedb::DemoOptions demo;
        demo.days = 4;
        demo.headsPerDay = 12;
        suitedb::createStandinFile(path, {}, [&](sqlite3* db) { suitedb::fillDemoPlant(db, demo); });
    }
};

const Plant& plant()
{
    static const Plant p;
    return p;
}

dbaccess::DateTime day(int d)
{
    return dbaccess::toDateTime({2026, 11, d});
}

QString count(double v)
{
    return v == 0 ? QString() : report::formatNumber(v, kCountFormat, QLocale(QStringLiteral("pt_BR")));
}

class StandIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = dbaccess::Connection::open("sqlite:" + plant().path + ";user=ORVEX");
        database.attach(connection.get());
        // The host's current company: company 1's logo heads the pages.
        dbaccess::Query q;
        q.sql().setText("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;");
        q.execSql();
    }

    RequestFilters request(int from, int to, bool sif = true) const
    {
        RequestFilters f;
        f.dataInicial = day(from);
        f.dataFinal = day(to);
        f.dataBase = day(5);
        f.dataBaseConsumo = day(5);
        f.quebraEmpresa = sif;
        return f;
    }

    report::Document produce(QuartersReport& report)
    {
        report::ProduceOptions o = QuartersReport::defaultOptions();
        o.locale = QLocale(QStringLiteral("pt_BR"));
        return report.produce(o);
    }

    std::unique_ptr<dbaccess::Connection> connection;
    dbaccess::Database database{"Data_Base"};
    DataSets dataSets;
};

// A slaughter-day group of the main data set as the report forms it.
struct DayGroup {
    dbaccess::DateTime day;
    double company = 0;  // of the group's last row
    double cabecas = 0, producao = 0;
};

std::vector<DayGroup> dayGroups(dbaccess::Query& q)
{
    std::vector<DayGroup> out;
    for (q.first(); !q.eof(); q.next()) {
        const dbaccess::DateTime d = q.fieldByName("DATA_ABATE").asDateTime();
        if (out.empty() || !(out.back().day == d))
            out.push_back({d});
        DayGroup& g = out.back();
        g.company = q.fieldByName("CODIGO_EMPRESA").isNull() ? 0 : q.fieldByName("CODIGO_EMPRESA").asFloat();
        g.cabecas += q.fieldByName("QTDE_CABECAS").asFloat();
        g.producao += q.fieldByName("QTDE_PRODUCAO").asFloat();
    }
    return out;
}

TEST_F(StandIn, SeveralDaysShowEveryDayItsTotalsItsPurchasesAndBothSummaries)
{
    QuartersReport report(dataSets);
    applyRequest(dataSets, report, request(2, 5));
    const std::vector<DayGroup> groups = dayGroups(dataSets.Q_Relatorio);
    ASSERT_GE(groups.size(), 4u);  // two companies' days

    // Which groups have purchases, asked of data sets of our own.
    DataSets other;
    std::vector<bool> hasPurchases;
    for (const DayGroup& g : groups)
        hasPurchases.push_back(other.openPurchasesOfDay(g.day, g.company, day(5)));
    ASSERT_TRUE(std::count(hasPurchases.begin(), hasPurchases.end(), true) > 0);
    ASSERT_TRUE(std::count(hasPurchases.begin(), hasPurchases.end(), false) > 0);

    const report::Document doc = produce(report);

    // One header and one "Total Abate" per group, in order, with the group's sums.
    const auto headers = linesCaptioned(doc, QStringLiteral("Abate:"));
    const auto totals = linesCaptioned(doc, QStringLiteral("Total Abate"));
    ASSERT_EQ(headers.size(), groups.size());
    ASSERT_EQ(totals.size(), groups.size() + 1);  // and the species summary's
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        const dbaccess::CivilDateTime c = dbaccess::toCivil(groups[i].day);
        EXPECT_EQ(cell(headers[i], {25, 70}), QDate(c.year, c.month, c.day).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(cell(totals[i], kCab), count(groups[i].cabecas));
        EXPECT_EQ(cell(totals[i], kQtdeProducao), count(groups[i].producao));
    }

    // A purchase list ("Total") under exactly the groups that have purchases,
    // then the purchase summary's.
    const auto purchaseTotals = linesCaptioned(doc, QStringLiteral("Total"));
    EXPECT_EQ(purchaseTotals.size(),
              static_cast<std::size_t>(std::count(hasPurchases.begin(), hasPurchases.end(), true)) + 1);

    // The summaries follow the last day; the configuration asks for the estimated weight heading.
    const int resumo = pageOf(doc, QStringLiteral("Resumo"));
    EXPECT_GE(resumo, pageOf(doc, QStringLiteral("Total Abate")));
    EXPECT_EQ(countOf(doc, kProducaoPesoEstimado), static_cast<int>(groups.size()) + 1);
    EXPECT_EQ(countOf(doc, QStringLiteral("Rastreabilidade:")), static_cast<int>(groups.size()));

    // Company 1's logo on every page, the database user in every footer.
    for (const report::Page& p : doc.pages) {
        EXPECT_TRUE(std::any_of(p.commands.begin(), p.commands.end(),
                                [](const report::Command& c) { return std::holds_alternative<report::ImageCommand>(c); }));
        EXPECT_TRUE(findText(p, QStringLiteral("ORVEX")));
    }
}

TEST_F(StandIn, OneDayHasNoSummariesAndLeavesTheirQueriesClosed)
{
    QuartersReport report(dataSets);
    applyRequest(dataSets, report, request(3, 3));
    EXPECT_FALSE(dataSets.Q_Resumo.isActive());
    EXPECT_FALSE(dataSets.Q_ResumoRecepcaoCompra.isActive());
    const report::Document doc = produce(report);
    EXPECT_GE(countOf(doc, QStringLiteral("Abate:")), 1);
    EXPECT_EQ(pageOf(doc, QStringLiteral("Resumo")), 0);
    // The day's lists only: as many "Total" as groups with purchases.
    const std::vector<DayGroup> groups = dayGroups(dataSets.Q_Relatorio);
    DataSets other;
    int withPurchases = 0;
    for (const DayGroup& g : groups)
        withPurchases += other.openPurchasesOfDay(g.day, g.company, day(5)) ? 1 : 0;
    EXPECT_EQ(countOf(doc, QStringLiteral("Total")), withPurchases);

    // The next request of the same window shows them again.
    applyRequest(dataSets, report, request(2, 3));
    EXPECT_EQ(pageOf(produce(report), QStringLiteral("Resumo")) != 0, true);
}

TEST_F(StandIn, WithoutTraceabilityTheDaysCoverEveryCompanyAndTheLineIsEmpty)
{
    QuartersReport report(dataSets);
    applyRequest(dataSets, report, request(2, 5, false));
    const std::vector<DayGroup> groups = dayGroups(dataSets.Q_Relatorio);
    ASSERT_EQ(groups.size(), 4u);  // one group per day, all companies
    for (const DayGroup& g : groups)
        EXPECT_EQ(g.company, 0.0);
    const report::Document doc = produce(report);
    EXPECT_EQ(countOf(doc, QStringLiteral("Abate:")), 4);
    EXPECT_EQ(pageOf(doc, QStringLiteral("Rastreabilidade:")), 0);
    for (const QString& s : allStrings(doc))
        EXPECT_FALSE(s.endsWith(QStringLiteral("ØØØØ"))) << s.toStdString();
}

TEST_F(StandIn, ThePdfFileReadsAsTheProducedPages)
{
    QuartersReport report(dataSets);
    applyRequest(dataSets, report, request(2, 3));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EST024.pdf"));
    report::ProduceOptions o = QuartersReport::defaultOptions();
    o.locale = QLocale(QStringLiteral("pt_BR"));
    const int pages = report.writePdf(path, o);
    ASSERT_GE(pages, 2);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_EQ(text.count(QStringLiteral("Movimentação de Peças Quarteadas")), pages);
    EXPECT_EQ(text.count(QStringLiteral("BREVANTO Software")), pages);
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pag\\.:\\s+%1\\s*$").arg(p),
                                                     QRegularExpression::MultilineOption)))
            << p;
    EXPECT_TRUE(text.contains(QStringLiteral("Recepção / Transferência / Devolução / Reprocesso")));
    // Weights with Brazilian separators: "1.234,5".
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b\\d{1,3}\\.\\d{3},\\d\\b"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Emissão: \\d{2}/\\d{2}/\\d{4} \\d{1,2}:\\d{2}"))));
}

} // namespace
