// The EST024 request window as the host reaches it: the host's connection on
// a small demo plant, its session rows handed over through DBSync, and the
// window opened by the module's export. Then the window is driven as a user
// drives it, through its fields and toolbar; message boxes and the print
// dialog are answered by the dialog seam.

#include "quarters/DateField.h"
#include "quarters/LookupList.h"
#include "quarters/TF_RMovimentacaoPecasQuarteadas.h"

#include "module/Entry.h"
#include "module/ModuleApplication.h"

#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "forms/ProgressDisplay.h"
#include "forms/TF_Preview.h"
#include "grid/QueryModel.h"
#include "report/Document.h"
#include "report/PageViewer.h"
#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/StandinFile.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using quarters::TF_RMovimentacaoPecasQuarteadas;

namespace {

// Four slaughter days, Monday 2 to Thursday 5 November 2026, built once.
struct Plant {
    // Owns the database file; since plant() keeps one Plant for the whole run, the file lasts
    // until the process ends.
    QTemporaryDir dir;
    std::string path;
    Plant()
    {
        // Registers suitedb's packages before the file is created and filled.
        suitedb::registerPackages();
        path = dir.filePath(QStringLiteral("plant.db")).toStdString();
        suitedb::DemoOptions demo;
        demo.days = 4;
        demo.headsPerDay = 12;
        suitedb::createStandinFile(path, {}, [&](sqlite3* db) { suitedb::fillDemoPlant(db, demo); });
    }
};

// A function-local static, so the plant is built on first use and shared by every test; tests that
// alter its tables put them back afterwards.
const Plant& plant()
{
    static const Plant p;
    return p;
}

dbaccess::DateTime nov(int day)
{
    return dbaccess::toDateTime({2026, 11, day});
}

// What the host sets up before it calls the module.
struct Host {
    // user becomes part of the connection string and decides which lines the list offers; language
    // is the value of the LANGUAGE session row.
    std::string user = "ORVEX";
    const char* language = "1";
    // Measured in days and may be fractional; it is applied only when non-zero.
    double clockOffsetDays = 0;  // the server's clock against the computer's
};

class RequestWindow : public ::testing::Test {
protected:
    // Scripted dialogs answer message boxes and the print dialog, so no test blocks waiting for a
    // person.
    void SetUp() override { ui::setDialogs(&dialogs); }

    void TearDown() override
    {
        // The windows read the data module's connection: they go before LibExit frees it.
        // (Deleting one also deletes the windows it owns, its list's popup among them.)
        std::vector<QPointer<QWidget>> windows;
        // The windows are collected as QPointers first: deleting one can delete another top-level
        // widget it owns, and that pointer then reads null, so the later delete is given nullptr
        // instead of a freed object.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TF_RMovimentacaoPecasQuarteadas*>(top))
                windows.emplace_back(top);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        // Frees the data module only after the windows are gone, then clears the hook and the
        // dialogs so the next test starts without them.
        module::libExit();
        ui::setExceptionHook({});
        ui::setDialogs(nullptr);
    }

    // The host's connection and session, DBSync, and the export in non-modal use.
    void open(const Host& host = {})
    {
        // The user named here is the session user whose lines the list shows (see LineList).
        conn = dbaccess::Connection::open("sqlite:" + plant().path + ";user=" + host.user);
        conn->execute("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;", {});
        if (host.clockOffsetDays != 0)
            dbaccess::setClockOffset(*conn, host.clockOffsetDays);
        sync(host.language);
        // false asks for non-modal use: the call returns with the window shown, unlike
        // ModalUseShowsTheRequestWindowAndFreesIt, which passes true.
        module::openReportWindow(false);
        w = qobject_cast<TF_RMovimentacaoPecasQuarteadas*>(module::latestReportWindow());
        ASSERT_NE(w, nullptr) << "the export opens the EST024 request window";
        ASSERT_EQ(w->parentWidget(), module::ModuleApplication::instance().mainWindow());
        ASSERT_TRUE(w->isVisible());
    }

    // Hand-over rows and DBSync; the errors that reach the application-wide
    // handler are recorded from then on.
    void sync(const char* language)
    {
        // Numbers the three hand-over rows 1, 2 and 3 in n_value, in the order they are listed.
        int n = 1;
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"LANGUAGE", language},
                                          {"USER NAME", "ORVEX"}, {"DEFAULT COMPANY", "1"}})
            conn->execute("insert into orvex.orvex_session (name, c_value, n_value) values (:n, :v, :o)",
                          {{"n", dbaccess::Value::fromText(std::string("*BDE*") + name)},
                           {"v", dbaccess::Value::fromText(value)},
                           {"o", dbaccess::Value::fromFloat(n++)}});
        // The module takes over the host's connection here; the error hook comes after, so only
        // errors from later steps are recorded.
        module::dbSync(conn.get());
        ui::setExceptionHook([this](const std::exception& e) { errors.emplace_back(e.what()); });
    }

    // Days of November 2026; nullopt empties the field.
    void fill(std::optional<int> from, std::optional<int> to, std::optional<int> base = 5,
              std::optional<int> consumo = 5)
    {
        // nullopt stays nullopt, which leaves the field empty; the base dates default to 5
        // November, the plant's last day.
        auto day = [](std::optional<int> d) { return d ? std::optional(nov(*d)) : std::nullopt; };
        w->edtDataInicial->setDate(day(from));
        w->edtDataFinal->setDate(day(to));
        w->edtDataBase->setDate(day(base));
        w->edtDataBaseConsumo->setDate(day(consumo));
    }

    // Picks the list's entry of that line, as the user does.
    void pickLine(double id)
    {
        // The row index in DS_Linha is used as the list index, so the test relies on the list
        // showing DS_Linha's rows in the same order; column 0 holds the line id.
        for (int row = 0; row < w->DS_Linha->rowCount(); ++row)
            if (w->DS_Linha->value(row, 0).asFloat() == id) {
                w->cmbLinhaProducao->setCurrentIndex(row);
                return;
            }
        // A fatal failure here returns only from pickLine; callers wrapped in
        // ASSERT_NO_FATAL_FAILURE stop, others go on.
        FAIL() << "no line " << id << " in the list";
    }

    // Reads the value bound to a query parameter, not a field of its result, so the tests see what
    // the request bound even when the query was closed again.
    static double num(dbaccess::Query& q, const char* param) { return q.paramByName(param).value().asFloat(); }
    static dbaccess::DateTime date(dbaccess::Query& q, const char* param)
    {
        return q.paramByName(param).value().asDateTime();
    }

    // errors is filled by the exception hook from sync() on; w is not owned here, and TearDown
    // deletes the window.
    std::unique_ptr<dbaccess::Connection> conn;
    ui::ScriptedDialogs dialogs;
    std::vector<std::string> errors;
    TF_RMovimentacaoPecasQuarteadas* w = nullptr;
};

// Runs action on the modal window once it is up and ready(window) holds,
// polled from the event loop that the modal window runs.
void whenModal(std::function<bool(QWidget&)> ready, std::function<void(QWidget&)> action)
{
    // Parented to the application rather than to a window, so the timer keeps firing inside the
    // modal window's own event loop after the caller's stack frame is blocked.
    auto* timer = new QTimer(QCoreApplication::instance());
    // Shared so the copies of the lambda count together: 10 ms is added per tick, so the limit of
    // 20000 is reached after about 2000 ticks.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, ready = std::move(ready), action = std::move(action)] {
        *waited += 10;
        QWidget* modal = QApplication::activeModalWidget();
        // ready lets the caller wait past the first appearance of the modal window, for example
        // until the preview has produced its report.
        if (modal && modal->isVisible() && ready(*modal)) {
            // The timer is stopped and released before action runs, because action usually closes
            // the modal window and ends the loop the timer runs in.
            timer->stop();
            timer->deleteLater();
            action(*modal);
        } else if (*waited > 20000) {
            timer->stop();
            timer->deleteLater();
            // Non-fatal, and closing the modal window ends its loop, so the blocked click returns
            // and the test can report the failure.
            ADD_FAILURE() << "the modal window did not come up";
            if (modal)
                modal->close();
        }
    });
    timer->start(10);
}

// The preview, once it has produced the report.
void whenPreviewReady(std::function<void(forms::TF_Preview&)> action)
{
    whenModal(
        [](QWidget& modal) {
            auto* preview = qobject_cast<forms::TF_Preview*>(&modal);
            return preview && preview->executed();
        },
        [action = std::move(action)](QWidget& modal) { action(static_cast<forms::TF_Preview&>(modal)); });
}

// The texts of each page, the print time left out (it differs between runs).
std::vector<QStringList> pageTexts(const report::Document& doc)
{
    // Matches a whole text such as "05/11/2026 9:41"; only those texts are dropped, so the
    // comparison stays stable between runs.
    static const QRegularExpression printTime(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d$"));
    std::vector<QStringList> pages;
    for (const report::Page& page : doc.pages) {
        QStringList texts;
        for (const report::Command& c : page.commands)
            if (const auto* t = std::get_if<report::TextCommand>(&c); t && !printTime.match(t->text).hasMatch())
                texts << t->text;
        pages.push_back(texts);
    }
    return pages;
}

// The same request made the way est024 pdf makes it, on data sets of its own.
report::Document reportOutsideTheWindow(const quarters::RequestFilters& filters)
{
    // Fresh data sets and a fresh report, none of the window's, so matching pages show that the
    // window's request agrees with the command line's.
    quarters::DataSets dataSets;
    quarters::QuartersReport report(dataSets);
    quarters::applyRequest(dataSets, report, filters);
    return report.produce();
}

// The base dates are fixed at 5 November, as fill() sets them by default; sif goes into
// quebraEmpresa, the flag chkSIF binds.
quarters::RequestFilters filters(int from, int to, bool sif = true)
{
    quarters::RequestFilters f;
    f.dataInicial = nov(from);
    f.dataFinal = nov(to);
    f.dataBase = nov(5);
    f.dataBaseConsumo = nov(5);
    f.quebraEmpresa = sif;
    return f;
}

// ------------------------------------------------------------------ the window as created

TEST_F(RequestWindow, ControlsAsTheWindowDefinesThem)
{
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(w->objectName(), QStringLiteral("F_RMovimentacaoPecasQuarteadas"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    EXPECT_EQ(w->size(), QSize(612, 258));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "a fixed border";

    // The designed geometry of one control: its left edge, top and width in pixels.
    struct Control {
        QWidget* widget;
        const char* name;
        QString text;
        int left, top, width;
    };
    const Control controls[] = {
        {w->Label4, "Label4", QStringLiteral("Linha de Produção"), 69, 92, 90},
        {w->cmbLinhaProducao, "cmbLinhaProducao", QString(), 164, 88, 281},
        {w->Label1, "Label1", QStringLiteral("Data Abate"), 105, 119, 54},
        {w->edtDataInicial, "edtDataInicial", QString(), 164, 115, 138},
        {w->edtDataFinal, "edtDataFinal", QString(), 307, 115, 138},
        {w->Label2, "Label2", QStringLiteral("Data Base Produção"), 60, 145, 99},
        {w->edtDataBase, "edtDataBase", QString(), 164, 142, 138},
        {w->Label3, "Label3", QStringLiteral("Data Base Consumo"), 62, 169, 97},
        {w->edtDataBaseConsumo, "edtDataBaseConsumo", QString(), 164, 166, 138},
        {w->chkSIF, "chkSIF", QStringLiteral("Exibir Código de Rastreabilidade"), 164, 208, 181},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        const QRect g = c.widget->geometry();
        EXPECT_EQ(c.widget->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(g.top(), c.top);
        // Captions are right-aligned against the field beside them; for example Label4's right
        // edge is 69 + 90 = 159, five pixels before the list at 164.
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            // A caption ends where designed and is read whole, whatever the
            // screen's font: its box may only grow to the left.
            EXPECT_EQ(label->text(), c.text);
            EXPECT_EQ(g.left() + g.width(), c.left + c.width);
            EXPECT_GE(g.width(), c.width);
            EXPECT_GE(g.width(), label->fontMetrics().horizontalAdvance(c.text));
            EXPECT_GT(g.left(), 0);
        } else if (c.widget == w->chkSIF) {
            EXPECT_EQ(g.left(), c.left);
            EXPECT_GE(g.width(), std::max(c.width, w->chkSIF->sizeHint().width()));
        } else {
            EXPECT_EQ(g.topLeft(), QPoint(c.left, c.top));
            EXPECT_EQ(g.width(), c.width);
        }
    }
    EXPECT_TRUE(w->Label4->alignment() & Qt::AlignRight);
    EXPECT_EQ(w->chkSIF->text(), controls[9].text);
    EXPECT_TRUE(w->chkSIF->isChecked());

    // Tab order, from the list on.
    QWidget* expected[] = {w->cmbLinhaProducao, w->edtDataInicial, w->edtDataFinal,
                           w->edtDataBase, w->edtDataBaseConsumo, w->chkSIF};
    // Labels take no focus, so the walk skips NoFocus widgets between two controls before
    // comparing.
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        QWidget* next = expected[i - 1]->nextInFocusChain();
        while (next && next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]) << "after " << expected[i - 1]->objectName().toStdString();
    }

    // Toolbar.
    EXPECT_TRUE(w->B_Visualiza->isVisible());
    EXPECT_TRUE(w->B_Imprime->isVisible());
    EXPECT_TRUE(w->B_Sair->isVisible());
    // Export and send exist in the toolbar but are hidden in this window.
    EXPECT_FALSE(w->B_Exportar->isVisible());
    EXPECT_FALSE(w->B_Envia->isVisible());
}

struct LineListCase {
    const char* user;
    QStringList entries;
};

class LineList : public RequestWindow, public ::testing::WithParamInterface<LineListCase> {};

TEST_P(LineList, ShowsTheUsersLinesWithTodasChosenAndKeepsTheQueryOnTheShownEntry)
{
    const LineListCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open({.user = c.user}));
    QStringList shown;
    for (int i = 0; i < w->cmbLinhaProducao->count(); ++i)
        shown << w->cmbLinhaProducao->itemText(i);
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(w->cmbLinhaProducao->currentText(), QStringLiteral("<Todas>"));
    // Q_Linha follows the shown entry; id 0 stands for "<Todas>".
    EXPECT_EQ(w->Q_Linha.fieldByName("ID_LINHA_PRODUCAO").asFloat(), 0.0);

    // Picking another entry moves the query with it.
    const int last = w->cmbLinhaProducao->count() - 1;
    w->cmbLinhaProducao->setCurrentIndex(last);
    EXPECT_EQ(QString::fromStdString(w->Q_Linha.fieldByName("DESCRICAO").asString()), c.entries.last());

    // Shown again: "<Todas>" again, from a reopened list.
    fill(2, 3);
    w->hide();
    w->show();
    EXPECT_EQ(w->cmbLinhaProducao->currentText(), QStringLiteral("<Todas>"));
    EXPECT_EQ(w->Q_Linha.fieldByName("ID_LINHA_PRODUCAO").asFloat(), 0.0);
    EXPECT_NE(w->edtDataInicial->date(), std::optional(nov(2))) << "the dates are the server's again";
}

// VISITANTE is offered no lines but still gets "<Todas>".
INSTANTIATE_TEST_SUITE_P(
    RequestWindow, LineList,
    ::testing::Values(
        LineListCase{"ORVEX",
                     {QStringLiteral("<Todas>"), QStringLiteral("ABATE BOVINOS - CAMPO LARGO"),
                      QStringLiteral("ABATE BOVINOS - SERRA AZUL"), QStringLiteral("ABATE OVINOS - CAMPO LARGO"),
                      QStringLiteral("ABATE SUÍNOS - SERRA AZUL")}},
        LineListCase{"SUPERVISOR_SERRA",
                     {QStringLiteral("<Todas>"), QStringLiteral("ABATE BOVINOS - SERRA AZUL"),
                      QStringLiteral("ABATE SUÍNOS - SERRA AZUL")}},
        LineListCase{"VISITANTE", {QStringLiteral("<Todas>")}}),
    [](const auto& info) { return std::string(info.param.user); });

TEST_F(RequestWindow, DefaultDatesAreTheServersDayWhateverTheComputersClockSays)
{
    // The server's clock at noon of a day far from the computer's.
    const QDateTime now = QDateTime::currentDateTime();
    // The computer's clock to the minute, in the same day-count form as serverDay.
    const dbaccess::DateTime computer = dbaccess::toDateTime(
        {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()});
    const dbaccess::DateTime serverDay = dbaccess::toDateTime({2031, 3, 14});
    // Offset = serverDay + 0.5 − computer; for example computer at day 1000.75 and serverDay at
    // 2000 give 999.75, so the server reads 2000.5, noon of 14 March 2031, well clear of midnight
    // on either side.
    ASSERT_NO_FATAL_FAILURE(open({.clockOffsetDays = serverDay.days + 0.5 - computer.days}));
    for (quarters::DateField* field : {w->edtDataBase, w->edtDataBaseConsumo, w->edtDataInicial, w->edtDataFinal}) {
        EXPECT_EQ(field->date(), std::optional(serverDay)) << field->objectName().toStdString();
        // Dates are shown as dd/MM/yyyy.
        EXPECT_EQ(field->text(), QStringLiteral("14/03/2031"));
    }
}

// The toolbar's texts follow the session's language; the window's own do not.
TEST_F(RequestWindow, TheLanguageReachesTheInheritedToolbarOnly)
{
    // Only the toolbar's captions and tooltips are checked against the language.
    ASSERT_NO_FATAL_FAILURE(open({.language = "2"}));
    EXPECT_EQ(w->B_Visualiza->text(), QStringLiteral("&Ver"));
    EXPECT_EQ(w->B_Sair->toolTip(), QStringLiteral("Cierre la ventana"));

    sync("3");  // the host hands over a new session while the window is open
    EXPECT_EQ(w->B_Visualiza->text(), QStringLiteral("&View"));
    EXPECT_EQ(w->B_Sair->text(), QStringLiteral("E&xit"));

    // The window's own captions stay as designed after both language changes.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("EST024 - Relatório Movimentação de Peças Quarteadas"));
    EXPECT_EQ(w->Label4->text(), QStringLiteral("Linha de Produção"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Data Base Consumo"));
    EXPECT_EQ(w->chkSIF->text(), QStringLiteral("Exibir Código de Rastreabilidade"));
}

// ------------------------------------------------------------------ the checks

struct CheckCase {
    // message returns the expected warning text; focus is the objectName of the field that must
    // hold the focus afterwards.
    const char* name;
    std::optional<int> from, to, base, consumo;
    const QString& (*message)();
    const char* focus;
};

class FieldCheck : public RequestWindow, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FieldCheck, WarnsOnceMovesTheFocusAndLeavesTheEarlierResult)
{
    const CheckCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open());
    // The window must be active, or focusWidget() would not reflect where the check moved the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // An earlier request, printed and cancelled.
    fill(2, 4);
    // The scripted print dialog cancels by default, leaving the earlier request's data sets open.
    w->B_Imprime->click();
    ASSERT_EQ(dialogs.printRequests(), 1);
    ASSERT_TRUE(w->Q_Resumo.isActive());

    fill(c.from, c.to, c.base, c.consumo);
    w->B_Imprime->click();

    ASSERT_EQ(dialogs.messages().size(), 1u);
    const ui::MessageRequest& m = dialogs.messages()[0];
    EXPECT_EQ(m.text, c.message());
    EXPECT_EQ(m.icon, ui::MessageIcon::Warning);
    EXPECT_EQ(m.buttons, ui::Buttons(ui::Button::Ok));
    ASSERT_NE(w->focusWidget(), nullptr);
    EXPECT_EQ(w->focusWidget()->objectName(), QString::fromLatin1(c.focus));
    EXPECT_TRUE(errors.empty()) << "the silent abort reaches no error window";
    // Still one: the second click stopped at the check and never reached the print dialog.
    EXPECT_EQ(dialogs.printRequests(), 1);
    // Nothing was closed or opened.
    EXPECT_TRUE(w->Q_Relatorio.isActive());
    EXPECT_TRUE(w->Q_Resumo.isActive());
    EXPECT_TRUE(w->Q_ResumoRecepcaoCompra.isActive());
    // The bound parameters are still those of the earlier 2 to 4 November request.
    EXPECT_EQ(date(w->Q_Relatorio, "DATA_FINAL"), nov(4));
}

using W = TF_RMovimentacaoPecasQuarteadas;
// The cases fix the order of the checks: first day, last day, their order, then the two base
// dates; an inverted range is reported even with both base dates empty.
INSTANTIATE_TEST_SUITE_P(
    RequestWindow, FieldCheck,
    ::testing::Values(
        CheckCase{"AllDatesEmpty", std::nullopt, std::nullopt, std::nullopt, std::nullopt, &W::messageDataInicial,
                  "edtDataInicial"},
        CheckCase{"NoFirstDay", std::nullopt, 5, 5, 5, &W::messageDataInicial, "edtDataInicial"},
        CheckCase{"NoLastDay", 2, std::nullopt, 5, 5, &W::messageDataFinal, "edtDataFinal"},
        CheckCase{"FirstDayAfterLast", 5, 2, 5, 5, &W::messageOrdemDatas, "edtDataInicial"},
        CheckCase{"FirstDayAfterLastBeforeTheBaseDates", 5, 2, std::nullopt, std::nullopt, &W::messageOrdemDatas,
                  "edtDataInicial"},
        CheckCase{"NoProductionBaseDate", 2, 5, std::nullopt, 5, &W::messageDataBase, "edtDataBase"},
        CheckCase{"NoConsumptionBaseDate", 2, 5, 5, std::nullopt, &W::messageDataBaseConsumo,
                  "edtDataBaseConsumo"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RequestWindow, TheFourMessagesReadAsTheSystemWritesThem)
{
    EXPECT_EQ(W::messageDataInicial(), QStringLiteral("ATENÇÃO! É necessário informar a Data inicial. Por favor verifique."));
    EXPECT_EQ(W::messageDataFinal(), QStringLiteral("ATENÇÃO! É necessário informar a Data final. Por favor verifique."));
    EXPECT_EQ(W::messageOrdemDatas(),
              QStringLiteral("ATENÇÃO! A Data Inicial deverá ser menor ou igual a Data Final. Por favor verifique."));
    EXPECT_EQ(W::messageDataBase(),
              QStringLiteral("ATENÇÃO! É necessário informar a Data Base Produção. Por favor verifique."));
}

// ------------------------------------------------------------------ the request

struct BindCase {
    // purchaseCompany is the company code the test expects bound to the purchase summary;
    // summaries tells whether the two summaries are shown.
    const char* name;
    double line;  // 0: "<Todas>"
    bool sif;
    int from, to;
    double purchaseCompany;  // bound to the purchase summary
    bool summaries;
};

class Binding : public RequestWindow, public ::testing::WithParamInterface<BindCase> {};

TEST_P(Binding, OpensTheDataSetsWithTheFieldsAndSetsTheReport)
{
    const BindCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open());
    pickLine(c.line);
    w->chkSIF->setChecked(c.sif);
    // The base dates 6 and 7 differ from each other and from the range, so each parameter can be
    // told apart.
    fill(c.from, c.to, 6, 7);
    w->B_Imprime->click();  // the print dialog is cancelled

    // The streamed message is evaluated only when the assertion fails, so front() is read only
    // when errors holds something.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.printRequests(), 1);

    dbaccess::Query& r = w->Q_Relatorio;
    ASSERT_TRUE(r.isActive());
    EXPECT_EQ(num(r, "ID_LINHA_PRODUCAO"), c.line);
    EXPECT_EQ(date(r, "DATA_INICIAL"), nov(c.from));
    EXPECT_EQ(date(r, "DATA_FINAL"), nov(c.to));
    EXPECT_EQ(date(r, "DATA_BASE"), nov(6));
    EXPECT_EQ(date(r, "DATA_BASE_CONSUMO"), nov(7));
    // The check box is bound as 1 or 0.
    EXPECT_EQ(num(r, "quebraEmpresa"), c.sif ? 1.0 : 0.0);

    dbaccess::Query& s = w->Q_Resumo;
    EXPECT_EQ(num(s, "ID_LINHA_PRODUCAO"), c.line);
    EXPECT_EQ(date(s, "DATA_INICIAL"), nov(c.from));
    EXPECT_EQ(date(s, "DATA_BASE_CONSUMO"), nov(7));
    dbaccess::Query& p = w->Q_ResumoRecepcaoCompra;
    EXPECT_EQ(num(p, "CODIGO_EMPRESA"), c.purchaseCompany);
    EXPECT_EQ(date(p, "DATA_FINAL"), nov(c.to));
    EXPECT_EQ(date(p, "DATA_BASE_CONSUMO"), nov(7));

    // A single day has no summaries: hidden, and their queries closed again.
    EXPECT_EQ(s.isActive(), c.summaries);
    EXPECT_EQ(p.isActive(), c.summaries);
    EXPECT_EQ(w->ppRelatorio.isVisible(QStringLiteral("ppSubReport1")), c.summaries);
    EXPECT_EQ(w->ppRelatorio.isVisible(QStringLiteral("ppSubReportResumoRecepcaoCompras")), c.summaries);
    EXPECT_EQ(w->ppRelatorio.isVisible(QStringLiteral("lblSIF")), c.sif);
    EXPECT_EQ(w->ppRelatorio.isVisible(QStringLiteral("txtSIF")), c.sif);
    EXPECT_EQ(w->relatorio.dataBaseConsumo(), nov(7));
}

INSTANTIATE_TEST_SUITE_P(
    RequestWindow, Binding,
    ::testing::Values(BindCase{"TodasSeveralDays", 0, true, 2, 5, 1, true},
                      BindCase{"LineOfTheSecondCompany", 3, true, 2, 5, 2, true},
                      BindCase{"WithoutTraceability", 0, false, 2, 5, 0, true},
                      BindCase{"OneDay", 1, true, 3, 3, 1, false},
                      BindCase{"NoSlaughterInTheRange", 0, true, 20, 25, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct TypedCase {
    const char* name;
    // Digits only; the field's mask supplies the slashes, as the shown texts such as "31/11/____"
    // reveal.
    const char* keys;  // typed over the last day, not confirmed
    std::optional<int> lastDay;  // what the request binds; nullopt: refused
    const char* shown;           // refused: the text the field keeps
};

class TypedDay : public RequestWindow, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedDay, IsTakenOverByTheClickBeforeTheRequestReadsIt)
{
    const TypedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    fill(2, 5);
    w->edtDataFinal->setFocus();
    // Selecting all first makes the typed keys replace the whole date rather than insert into it.
    w->edtDataFinal->selectAll();
    QTest::keyClicks(w->edtDataFinal, QString::fromLatin1(c.keys));
    // Typing alone does not change the date; only confirming or the click's take-over does.
    ASSERT_EQ(w->edtDataFinal->date(), std::optional(nov(5))) << "still being edited";

    w->B_Imprime->click();
    if (c.lastDay) {
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_EQ(date(w->Q_Relatorio, "DATA_FINAL"), nov(*c.lastDay));
    } else {
        // Kept in the field and named in the warning, not taken for a missing date.
        EXPECT_EQ(dialogs.beeps(), 1);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text,
                  W::messageDataInvalida(QStringLiteral("Data final"), QString::fromLatin1(c.shown)));
        EXPECT_EQ(w->edtDataFinal->displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->focusWidget(), w->edtDataFinal);
        EXPECT_FALSE(w->Q_Relatorio.isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(RequestWindow, TypedDay,
                         ::testing::Values(TypedCase{"ARealDay", "03112026", 3, ""},
                                           TypedCase{"NoSuchDay", "31112026", std::nullopt, "31/11/2026"},
                                           TypedCase{"CutShort", "3111", std::nullopt, "31/11/____"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A table of the stand-in that only the purchase statements read, renamed
// away for a while (the plant's file is shared by the tests: it comes back).
class PurchaseTableMissing {
public:
    // Renames the purchase table away on construction and back in the destructor, which also runs
    // when an assertion inside its scope fails.
    explicit PurchaseTableMissing(dbaccess::Connection& c) : c_(c)
    {
        dbaccess::executeNative(c_, R"(ALTER TABLE "ORVEX_VEN.RECEPCAO_PRODUTO" RENAME TO "ORVEX_VEN.RECEPCAO_PRODUTO_FORA")");
    }
    ~PurchaseTableMissing()
    {
        dbaccess::executeNative(c_, R"(ALTER TABLE "ORVEX_VEN.RECEPCAO_PRODUTO_FORA" RENAME TO "ORVEX_VEN.RECEPCAO_PRODUTO")");
    }

private:
    dbaccess::Connection& c_;
};

TEST_F(RequestWindow, ADatabaseErrorReachesTheHandlerAndTheWindowStaysUsable)
{
    ASSERT_NO_FATAL_FAILURE(open());
    fill(2, 5);
    {
        PurchaseTableMissing missing(*conn);
        // Clicked while the table is gone, so the purchase statement fails while the others
        // succeed.
        w->B_Imprime->click();
    }
    ASSERT_EQ(errors.size(), 1u);
    // The test expects the database error's text to carry an "ORA-" code.
    EXPECT_NE(errors[0].find("ORA-"), std::string::npos) << errors[0];
    // The failure stops the request before the print dialog.
    EXPECT_EQ(dialogs.printRequests(), 0);
    // The queries opened before the failing one stay open.
    EXPECT_TRUE(w->Q_Relatorio.isActive());
    EXPECT_TRUE(w->Q_Resumo.isActive());
    EXPECT_FALSE(w->Q_ResumoRecepcaoCompra.isActive());

    // The table is back, so the same click now succeeds without a second error.
    w->B_Imprime->click();
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    EXPECT_EQ(dialogs.printRequests(), 1);
    EXPECT_TRUE(w->Q_ResumoRecepcaoCompra.isActive());
}

// While it lives, the carcass weighings that both of the request's statements
// read come through a view that first counts a billion rows: the statements
// run for minutes unless they are cancelled.
class WeighingsSlowToRead {
public:
    explicit WeighingsSlowToRead(dbaccess::Connection& c) : c_(c)
    {
        // MIL gets 1000 rows, and the view's condition counts MIL three times over, 1000 × 1000 ×
        // 1000 = 10^9 rows; the view takes the table's name, so the statements read it unchanged.
        dbaccess::executeNative(c_, R"(ALTER TABLE "ORVEX_PEC.CARCACA_PESAGEM" RENAME TO "ORVEX_PEC.CARCACA_PESAGEM_LIDA";
            CREATE TABLE MIL (N INTEGER);
            WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000) INSERT INTO MIL SELECT n FROM s;
            CREATE VIEW "ORVEX_PEC.CARCACA_PESAGEM" AS SELECT * FROM "ORVEX_PEC.CARCACA_PESAGEM_LIDA"
                WHERE (SELECT COUNT(*) FROM MIL A, MIL B, MIL C) > 0;)");
    }
    ~WeighingsSlowToRead()
    {
        dbaccess::executeNative(c_, R"(DROP VIEW "ORVEX_PEC.CARCACA_PESAGEM"; DROP TABLE MIL;
            ALTER TABLE "ORVEX_PEC.CARCACA_PESAGEM_LIDA" RENAME TO "ORVEX_PEC.CARCACA_PESAGEM")");
    }

private:
    dbaccess::Connection& c_;
};

TEST_F(RequestWindow, CancelWhileTheDataOpensStopsTheStatementsAndLeavesTheWindowAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Timings set so the progress display appears during the slow open; the short request below
    // runs with 400 and 50.
    forms::ProgressDisplay::setDefaultTimings(0, 10);
    fill(2, 5);
    int displays = 0;
    QTimer watch;
    // Polled from the loop that runs while B_Visualiza's click is busy; it presses Cancelar once,
    // then stops.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* display = w->findChild<forms::ProgressDisplay*>(); display && display->isVisible()) {
            ++displays;
            watch.stop();
            QTest::mouseClick(display->B_Cancelar, Qt::LeftButton);
        }
    });
    {
        WeighingsSlowToRead slow(*conn);
        watch.start(50);
        QElapsedTimer took;
        took.start();
        w->B_Visualiza->click();  // returns once the request has ended
        // The bound is far below the minutes the view would take, so it shows the statements were
        // stopped rather than finished.
        EXPECT_LT(took.elapsed(), 20000) << "the statements stopped in the database";
    }
    EXPECT_EQ(displays, 1);
    EXPECT_TRUE(errors.empty()) << "cancelling is no error";
    EXPECT_TRUE(dialogs.messages().empty());
    // After cancelling, no preview was made, the progress display is gone and all three data sets
    // are closed.
    EXPECT_TRUE(w->findChildren<forms::TF_Preview*>().isEmpty());
    EXPECT_EQ(w->findChild<forms::ProgressDisplay*>(), nullptr);
    EXPECT_FALSE(w->Q_Relatorio.isActive());
    EXPECT_FALSE(w->Q_Resumo.isActive());
    EXPECT_FALSE(w->Q_ResumoRecepcaoCompra.isActive());
    EXPECT_EQ(w->edtDataInicial->date(), std::optional(nov(2))) << "the request's fields as they were";
    EXPECT_EQ(w->edtDataFinal->date(), std::optional(nov(5)));

    // The next, short request runs as usual.
    forms::ProgressDisplay::setDefaultTimings(400, 50);
    fill(3, 3);
    int pages = 0;
    // Reads the page count once the preview has produced the report; closing the preview ends its
    // loop so the click returns.
    whenPreviewReady([&](forms::TF_Preview& preview) {
        pages = preview.ppViewer1->pageCount();
        preview.close();
    });
    w->B_Visualiza->click();
    EXPECT_GT(pages, 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// ------------------------------------------------------------------ output

TEST_F(RequestWindow, ThePreviewShowsTheSamePagesAsTheCommandLineReport)
{
    ASSERT_NO_FATAL_FAILURE(open());
    fill(2, 5);
    report::Document shown;
    const forms::TF_Preview* during = nullptr;
    whenPreviewReady([&](forms::TF_Preview& preview) {
        // forms::F_Preview points at the open preview while it is shown, and is checked again
        // after closing.
        during = forms::F_Preview;
        EXPECT_EQ(preview.parent(), w) << "owned by the request window";
        shown = *preview.ppViewer1->document();
        preview.close();
    });
    w->B_Visualiza->click();

    ASSERT_NE(during, nullptr);
    EXPECT_EQ(forms::F_Preview, nullptr) << "released when closed";
    EXPECT_TRUE(w->findChildren<forms::TF_Preview*>().isEmpty());
    EXPECT_TRUE(errors.empty());
    // Previewing sets the report's output device to the screen.
    EXPECT_EQ(w->ppRelatorio.output.device, report::Device::Screen);

    // More than one page, so the comparison covers page breaks as well.
    const report::Document expected = reportOutsideTheWindow(filters(2, 5));
    EXPECT_GT(expected.pageCount(), 1);
    EXPECT_EQ(shown.pageCount(), expected.pageCount());
    EXPECT_EQ(pageTexts(shown), pageTexts(expected));
}

TEST_F(RequestWindow, AClickWhileThePreviewIsOpenIsIgnored)
{
    ASSERT_NO_FATAL_FAILURE(open());
    fill(2, 3);
    int previews = 0;
    whenPreviewReady([&](forms::TF_Preview& preview) {
        // The report window's buttons reached through the preview's own loop.
        w->B_Imprime->click();
        w->B_Visualiza->click();
        previews = static_cast<int>(w->findChildren<forms::TF_Preview*>().size());
        preview.close();
    });
    w->B_Visualiza->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(dialogs.printRequests(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.empty());

    // The guard is open again once the preview has closed.
    w->B_Imprime->click();
    EXPECT_EQ(dialogs.printRequests(), 1);
}

// Printing to a PDF printer chosen in the print dialog; cancelling prints nothing.
class Printing : public RequestWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(Printing, GoesThroughThePrintDialog)
{
    const bool accepted = GetParam();
    ASSERT_NO_FATAL_FAILURE(open());
    fill(2, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("est024.pdf"));
    // The answer gives the dialog's result and a step that points the printer at a PDF file in the
    // temporary folder.
    dialogs.answerPrint({accepted, [&](QPrinter& p) {
                             p.setOutputFormat(QPrinter::PdfFormat);
                             p.setOutputFileName(path);
                         }});
    w->B_Imprime->click();
    EXPECT_EQ(dialogs.printRequests(), 1);
    EXPECT_TRUE(errors.empty());
    // The device is the printer even when the dialog is cancelled.
    EXPECT_EQ(w->ppRelatorio.output.device, report::Device::Printer);
    if (!accepted) {
        EXPECT_FALSE(QFile::exists(path));
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // Counts "/Type /Page" objects; the lookahead skips "/Type /Pages", the node that groups them.
    static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page(?!s)"));
    const auto pages = QString::fromLatin1(pdf).count(pageObject);
    // The printed page count matches the command-line path's page count for the same request.
    EXPECT_EQ(pages, reportOutsideTheWindow(filters(2, 5)).pageCount());
}

INSTANTIATE_TEST_SUITE_P(RequestWindow, Printing, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Confirmed" : "Cancelled"; });

// In modal use the export shows the window with its list and dates, and frees it.
TEST_F(RequestWindow, ModalUseShowsTheRequestWindowAndFreesIt)
{
    // No SET_EMPRESA call is made on this connection before the hand-over.
    conn = dbaccess::Connection::open("sqlite:" + plant().path + ";user=ORVEX");
    sync("1");
    QString firstEntry;
    bool dated = false;
    // Armed before the call, because openReportWindow(true) runs the window's own loop and returns
    // only after the window is closed.
    whenModal([](QWidget& modal) { return qobject_cast<TF_RMovimentacaoPecasQuarteadas*>(&modal) != nullptr; },
              [&](QWidget& modal) {
                  auto& window = static_cast<TF_RMovimentacaoPecasQuarteadas&>(modal);
                  firstEntry = window.cmbLinhaProducao->currentText();
                  dated = !window.edtDataInicial->isEmpty();
                  // Exit closes the window, which ends its modal loop.
                  window.B_Sair->click();
              });
    module::openReportWindow(true);
    EXPECT_EQ(firstEntry, QStringLiteral("<Todas>"));
    EXPECT_TRUE(dated);
    // Null once the modal call returns, so the window was freed and not merely hidden.
    EXPECT_EQ(module::latestReportWindow(), nullptr);
}

} // namespace
