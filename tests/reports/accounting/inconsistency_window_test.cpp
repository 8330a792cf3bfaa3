// The accounting inconsistency window over the stand-in database: the grid,
// its count, the company and period of the list, and the printed list.

#include "AccountingStandIn.h"

#include "accounting/InconsistencyReport.h"
#include "accounting/TF_ProcessarContabilizacaoInconsistencia.h"
#include "grid/DataGrid.h"
#include "grid/QueryModel.h"
#include "session/CommonRoutines.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "dbaccess/NativeAccess.h"

#include <QDate>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using accounting::TF_ProcessarContabilizacaoInconsistencia;
using accounting_test::Rejection;

// Converts the session's server date-time to civil fields and formats the day alone as dd/MM/yyyy,
// so the expected period follows whatever day the server reports when the test runs instead of a
// fixed date.
QString serverDate()
{
    const dbaccess::CivilDateTime c = dbaccess::toCivil(session::DataHoraServidor());
    return QDate(c.year, c.month, c.day).toString(QStringLiteral("dd/MM/yyyy"));
}

// Every text of a produced list, in drawing order.
QStringList textsOf(const report::Document& document)
{
    // Walks every page's commands in drawing order and keeps only TextCommand entries, so the
    // result is the list's wording without any layout or drawing commands.
    QStringList out;
    for (const report::Page& page : document.pages)
        for (const report::Command& c : page.commands)
            if (const auto* t = std::get_if<report::TextCommand>(&c))
                out << t->text;
    return out;
}

// A description of `words` numbered words, longer than the grid shows.
std::string longDescription(int words)
{
    // Builds "conta1 conta2 ... contaN FIM"; for 60 words that is 9 words of 7 characters, 51
    // words of 8 characters and "FIM", 474 characters in all, well past the 250 the grid shows.
    std::string s;
    for (int i = 1; i <= words; ++i)
        s += "conta" + std::to_string(i) + " ";
    return s + "FIM";
}

// Each test gets a fresh in-memory StandIn, scripted dialogs installed for the test's lifetime and
// an exception hook that collects messages, so a test can check that the window's handlers raised
// nothing.
class InconsistencyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Failures inside the window's handlers are only recorded here.
        ui::setExceptionHook([this](const std::exception& e) { hookErrors.emplace_back(e.what()); });
    }
    // The hook captures this, so it is cleared before the fixture is destroyed and later code
    // cannot call into a dead fixture.
    void TearDown() override { ui::setExceptionHook({}); }

    accounting_test::StandIn db;
    ui::ScriptedDialogs dialogs;
    // Declared after dialogs so it binds an already built object; members are destroyed in reverse
    // order, so the scope ends before dialogs goes away.
    ui::ScopedDialogs scopedDialogs{dialogs};
    std::vector<std::string> hookErrors;
};

// The window's query text is compared line by line as stored: exactly six lines, the first two
// verbatim and a last line holding one blank.
TEST_F(InconsistencyWindowTest, StatementIsSentAsStored)
{
    TF_ProcessarContabilizacaoInconsistencia w;
    const std::vector<std::string>& lines = w.Q_Inconsistencia.sql().lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front(), "select i.*,");
    EXPECT_EQ(lines[1], "       substr(i.descricao_erro, 1, 250) descricao");
    EXPECT_EQ(lines.back(), " ");  // the single blank of the last line
}

TEST_F(InconsistencyWindowTest, GridListsRowsByDateThenKindAndCountsThem)
{
    const auto day = [](int d) { return dbaccess::toDateTime({2026, 11, d}); };
    // Rows are recorded in the reverse of the expected order, so the grid order (day 5 CT-E, day 5
    // NF-E SAÍDA, day 6) can only come from the statement's ordering by date then kind.
    db.record({2, day(6), 30, "NF-E SAÍDA", "D3", "terceira"});
    db.record({1, day(5), 20, "NF-E SAÍDA", "D2", "segunda"});
    db.record({1, day(5), 10, "CT-E", "D1", "primeira"});

    TF_ProcessarContabilizacaoInconsistencia w;
    const grid::QueryModel& model = *w.DS_Inconsistencia;
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.text(0, 4), QStringLiteral("D1"));
    EXPECT_EQ(model.text(1, 4), QStringLiteral("D2"));
    EXPECT_EQ(model.text(2, 4), QStringLiteral("D3"));
    // Grid columns are company, date as dd/MM/yyyy, key, kind, document and description, checked
    // here on the first row.
    EXPECT_EQ(model.text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(model.text(0, 1), QStringLiteral("05/11/2026"));
    EXPECT_EQ(model.text(0, 2), QStringLiteral("10"));
    EXPECT_EQ(model.text(0, 3), QStringLiteral("CT-E"));
    EXPECT_EQ(model.text(0, 5), QStringLiteral("primeira"));
    EXPECT_EQ(w.cxGrid1DBTableView1->footerText(0), QStringLiteral("Total:3"));

    const QStringList captions = {QStringLiteral("Empresa"), QStringLiteral("Data"),
                                  QStringLiteral("Chave"),   QStringLiteral("Espécie"),
                                  QStringLiteral("Documento"), QStringLiteral("Descrição")};
    // Only five widths are checked; the description column, index 5, is skipped by the c < 5
    // guard.
    const int widths[] = {76, 74, 69, 126, 146};
    for (int c = 0; c < captions.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                  Qt::AlignCenter);
        if (c < 5) {
            EXPECT_EQ(w.cxGrid1DBTableView1->columnWidth(c), widths[c]);
        }
    }
    EXPECT_TRUE(hookErrors.empty());
}

TEST_F(InconsistencyWindowTest, LongDescriptionIsCutInTheGridAndWholeInTheList)
{
    Rejection r;
    r.description = longDescription(60);
    ASSERT_GT(r.description.size(), 250u);
    db.record(r);

    TF_ProcessarContabilizacaoInconsistencia w;
    // The grid column is the statement's substr of the first 250 characters, so it equals the
    // first 250 bytes of this ASCII description.
    EXPECT_EQ(w.DS_Inconsistencia->text(0, 5), QString::fromStdString(r.description.substr(0, 250)));

    // The description takes several lines of the detail, in order, all of it.
    QStringList lines;
    // Every word of the description starts with "conta", so filtering on that prefix keeps the
    // detail lines that carry it, in drawing order, and joining them with single blanks must
    // rebuild the whole text.
    for (const QString& t : textsOf(w.produceReport()))
        if (t.startsWith(QStringLiteral("conta")))
            lines << t;
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(u' '), QString::fromStdString(r.description));
}

// label becomes the instance name, code and name are passed to setCompany, and shown is the text
// expected both in the window and in the list.
struct CompanyCase {
    const char* label;
    double code;
    std::optional<std::string> name;
    const char* shown;
};

class CompanyOfTheList : public InconsistencyWindowTest,
                         public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyOfTheList, HeaderNamesTheCompanyAndTheServerDayTwice)
{
    const CompanyCase& c = GetParam();
    db.setCompany(c.code, c.name);
    // A default rejection gives the list one row so produceReport has a detail to draw.
    db.record({});

    TF_ProcessarContabilizacaoInconsistencia w;
    const QString expected = QString::fromUtf8(c.shown);
    EXPECT_EQ(w.sEmpresaContabil, expected);
    const QString day = serverDate();
    // The list's period runs from the server day to the same day.
    EXPECT_EQ(w.sPeriodoContabil, day + QStringLiteral(" a ") + day);

    const QStringList texts = textsOf(w.produceReport());
    EXPECT_TRUE(texts.contains(expected)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(w.sPeriodoContabil));
    EXPECT_FALSE(texts.contains(QStringLiteral("-")));  // both labels replaced
    EXPECT_TRUE(hookErrors.empty());
}

// The generator lambda turns each case's label into the test-name suffix; codes 0 and -3 both
// expect "<Todas>".
INSTANTIATE_TEST_SUITE_P(
    Companies, CompanyOfTheList,
    ::testing::Values(CompanyCase{"zero", 0, std::nullopt, "<Todas>"},
                      CompanyCase{"negative", -3, std::nullopt, "<Todas>"},
                      // Only the letters a to z are raised.
                      CompanyCase{"named", 7, "Frigorífico Boa Vista ltda", "FRIGORíFICO BOA VISTA LTDA"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(InconsistencyWindowTest, FailedCompanyLookupIsReportedAndTheWindowGoesOn)
{
    db.setCompany(5);
    // setCompany without a name inserts no company row and only sets the session company; dropping
    // the table afterwards makes the window's company lookup fail while it is being created.
    dbaccess::executeNative(*db.connection, "DROP TABLE \"ORVEX_FIS.EMPRESA\"");
    db.record({});

    TF_ProcessarContabilizacaoInconsistencia w;
    // Exactly one failure reaches the hook, and the window is still built and its grid still
    // opened with the recorded row.
    ASSERT_EQ(hookErrors.size(), 1u);
    EXPECT_NE(hookErrors[0].find("ORA-00942"), std::string::npos) << hookErrors[0];
    // The creation step stopped at the failure: neither text was set.
    EXPECT_TRUE(w.sEmpresaContabil.isEmpty());
    EXPECT_TRUE(w.sPeriodoContabil.isEmpty());
    EXPECT_EQ(w.DS_Inconsistencia->rowCount(), 1);
}

TEST_F(InconsistencyWindowTest, CancelledPrintDialogPrintsNothing)
{
    db.record({});
    TF_ProcessarContabilizacaoInconsistencia w;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.pdf"));
    // Answering false while pointing the printer at a file proves that a cancel writes no file,
    // even though the dialog was asked for once.
    dialogs.answerPrint({false, [&](QPrinter& p) { p.setOutputFileName(path); }});

    w.B_Imprime->click();

    EXPECT_EQ(dialogs.printRequests(), 1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(hookErrors.empty());
}

TEST_F(InconsistencyWindowTest, PrintedListCarriesHeaderRowsWholeDescriptionAndFooter)
{
    Rejection r;
    // A distinctive key makes the row's key findable in the extracted text.
    r.key = 88121;
    r.description = longDescription(60);
    db.record(r);
    TF_ProcessarContabilizacaoInconsistencia w;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.pdf"));
    dialogs.answerPrint({true, [&](QPrinter& p) { p.setOutputFileName(path); }});

    w.B_Imprime->click();

    ASSERT_TRUE(hookErrors.empty()) << hookErrors.front();
    ASSERT_EQ(dialogs.printRequests(), 1);
    ASSERT_TRUE(QFileInfo::exists(path));
    const std::optional<QString> text = accounting_test::pdfText(path);
    // The PDF is required to exist before the check is skipped for lack of pdftotext.
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // pdfText collapses every run of white space into one blank, so the description drawn over
    // several lines compares equal to the single-spaced string; "<Todas>" is expected because this
    // test sets no company.
    for (const QString& expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa: <Todas>"),
          QStringLiteral("Período: ") + serverDate() + QStringLiteral(" a ") + serverDate(),
          QStringLiteral("Espécie"), QStringLiteral("88121"), QStringLiteral("NF-E SAÍDA"),
          QStringLiteral("000123456"), QString::fromStdString(r.description),
          QStringLiteral("Orvex - Sistemas Corporativos - RB"), QStringLiteral("Emissão:"),
          QStringLiteral("Pag.: 1")})
        EXPECT_TRUE(text->contains(expected)) << expected.toStdString() << "\n in: " << text->toStdString();
}

TEST_F(InconsistencyWindowTest, PdfFileHoldsTheSameList)
{
    db.record({});
    TF_ProcessarContabilizacaoInconsistencia w;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.pdf"));
    // writePdf writes the file directly, so no print dialog may be requested.
    w.writePdf(path);
    const std::optional<QString> text = accounting_test::pdfText(path);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text->contains(QStringLiteral("Conta contábil não cadastrada"))) << text->toStdString();
    EXPECT_EQ(dialogs.printRequests(), 0);
}

struct TotalCase {
    long long count;
    QLocale locale;
    const char* text;
};

// Counts are grouped by the given locale's separator, for example 1234 becomes "Total:1.234" for
// pt-BR and "Total:1,234" for the C locale.
TEST(FooterTotal, CountWithDigitGrouping)
{
    const TotalCase cases[] = {
        {0, QLocale(QLocale::Portuguese, QLocale::Brazil), "Total:0"},
        {999, QLocale(QLocale::Portuguese, QLocale::Brazil), "Total:999"},
        {1234, QLocale(QLocale::Portuguese, QLocale::Brazil), "Total:1.234"},
        {1234567, QLocale(QLocale::English, QLocale::UnitedStates), "Total:1,234,567"},
        // The C locale leaves grouping out by default; the footer does not.
        {1234, QLocale::c(), "Total:1,234"},
    };
    for (const TotalCase& c : cases)
        EXPECT_EQ(accounting::footerTotal(c.count, c.locale), QString::fromUtf8(c.text)) << c.count;
}

} // namespace
