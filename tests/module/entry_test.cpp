/*
 * Tests the module's start and end against a host connection. HostSession opens an in-memory
 * connection named "host" and installs scripted dialogs that record messages instead of showing
 * them. Tests write hand-over rows into orvex.orvex_session, named with a "*BDE*" prefix and
 * numbered in list order, then call module::dbSync. dbSync turns those rows into Database1's
 * parameters and the active language, installs the exception hook and creates the single
 * instances. Clock tests check module::clocksAgree and openReportWindow, which in modal use
 * refuses the window when server and local time differ by more than three hours. Every test that
 * uses the library calls dbSync first, and TearDown ends with libExit.
 */
#include "StandIn.h"

#include "module/Entry.h"
#include "module/ModuleApplication.h"
#include "module/SingleInstances.h"
#include "lookup/TF_PesquisaGlobal5.h"
#include "errors/TF_Erro.h"
#include "ui/Guard.h"
#include "session/DataModuleLibrary.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The host's side: its connection with hand-over rows, and the module driven
// through the same steps as the exports.
class HostSession : public ::testing::Test {
protected:
    // Each test gets a fresh connection, so hand-over rows never leak between tests.
    void SetUp() override
    {
        conn = testing_standin::openMemory("host");
        ui::setDialogs(&dialogs);
    }
    // libExit runs first, so the next test starts with no single instances. The clock override is
    // cleared with an empty value.
    void TearDown() override
    {
        module::libExit();
        module::setLocalClockForTests({});
        ui::setDialogs(nullptr);
        // A report window owns windows of its own: deleting it may delete
        // later entries of the list, so hold them by guarded pointers.
        std::vector<QPointer<QWidget>> windows;
        // Windows are collected before any is deleted. A guarded pointer whose window was already
        // deleted by its owner yields nullptr, and deleting nullptr does nothing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_RMovimentacaoPecasQuarteadas"))
                windows.emplace_back(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
    void handOver(std::initializer_list<std::pair<const char*, const char*>> rows) { handOver(*conn, rows); }
    // Names get the "*BDE*" prefix, a nullptr value writes a null c_value, and n_value counts 1,
    // 2, 3 in list order. Database1's parameters come back in that same order.
    static void handOver(dbaccess::Connection& host, std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        int n = 1;
        for (const auto& [name, value] : rows)
            host.execute("insert into orvex.orvex_session (name, c_value, n_value) values (:n, :v, :o)",
                          {{"n", dbaccess::Value::fromText(std::string("*BDE*") + name)},
                           {"v", value ? dbaccess::Value::fromText(value) : dbaccess::Value()},
                           {"o", dbaccess::Value::fromFloat(n++)}});
    }
    // Reads the library data module, which exists only after dbSync.
    int language() const { return session::DataModule_Library->siLangDispatcher_Main.activeLanguage(); }

    std::unique_ptr<dbaccess::Connection> conn;
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(HostSession, LanguageFromTheHandOver)
{
    struct Case {
        const char* value;  // nullptr: no LANGUAGE row
        int expected;
    } cases[] = {{"3", 3}, {"2", 2}, {"abc", 1}, {"", 1}, {nullptr, 1}, {" 3 ", 3}, {"3.0", 1}};
    for (const Case& c : cases) {
        if (c.value)
            handOver({{"LANGUAGE", c.value}});
        module::dbSync(conn.get());
        EXPECT_EQ(language(), c.expected) << (c.value ? c.value : "(missing)");
    }
}

TEST_F(HostSession, DBSyncPointsTheExceptionHookAtTheErrorWindow)
{
    // No hook exists before dbSync.
    EXPECT_FALSE(ui::exceptionHook());
    module::dbSync(conn.get());
    ASSERT_TRUE(ui::exceptionHook());
    ASSERT_NE(errors::F_Erro, nullptr);
    bool shown = false;
    // Replacing the modal runner records the showing instead of blocking the test.
    errors::F_Erro->setModalRunner([&](QWidget&) { shown = true; });
    ui::dispatchException(dbaccess::Error("ORA-20001: Saldo insuficiente"));
    EXPECT_TRUE(shown);
    // F_Erro keeps the whole text as the technical message and shows the text after the
    // "ORA-20001: " prefix. SilentAbort shows nothing.
    EXPECT_EQ(errors::F_Erro->sMensagemTecnica, QStringLiteral("ORA-20001: Saldo insuficiente"));
    EXPECT_EQ(errors::F_Erro->Memo1->toPlainText(), QStringLiteral("Saldo insuficiente"));
    shown = false;
    ui::dispatchException(ui::SilentAbort());
    EXPECT_FALSE(shown);
}

TEST_F(HostSession, DBSyncReplacesTheParameterListAndASecondOneEmptiesIt)
{
    handOver({{"LANGUAGE", "3"}, {"USER NAME", "ORVEX"}, {"DEFAULT COMPANY", "2"}});
    module::dbSync(conn.get());
    auto& db = session::DataModule_Library->Database1;
    EXPECT_EQ(db.params(), (std::vector<std::string>{"LANGUAGE=3", "USER NAME=ORVEX", "DEFAULT COMPANY=2"}));
    EXPECT_TRUE(db.isAttached());

    // A second dbSync with no new rows empties the parameters, resets the language to 1 and closes
    // this query opened on "Data_Base".
    dbaccess::Query open("Data_Base");
    open.sql().setText("select * from dual");
    open.open();
    module::dbSync(conn.get());
    EXPECT_TRUE(db.params().empty());
    EXPECT_EQ(language(), 1);
    EXPECT_FALSE(open.isActive());
}

TEST_F(HostSession, AFailedHandOverKeepsParametersLanguageAndRows)
{
    handOver({{"LANGUAGE", "2"}});
    module::dbSync(conn.get());
    handOver({{"LANGUAGE", "3"}});
    // The trigger aborts deletes from the session table, so dbSync throws. Parameters, language
    // and attachment stay as the previous dbSync left them, and the new row remains.
    dbaccess::executeNative(*conn, R"(CREATE TRIGGER keep BEFORE DELETE ON "ORVEX.ORVEX_SESSION" BEGIN SELECT RAISE(ABORT, 'ORA-20001: bloqueado'); END;)");
    EXPECT_THROW(module::dbSync(conn.get()), dbaccess::Error);
    EXPECT_EQ(language(), 2);
    EXPECT_EQ(session::DataModule_Library->Database1.params(), std::vector<std::string>{"LANGUAGE=2"});
    EXPECT_TRUE(session::DataModule_Library->Database1.isAttached());
    EXPECT_EQ(dbaccess::executeNative(*conn, R"(SELECT COUNT(*) FROM "ORVEX.ORVEX_SESSION")").rows[0][0].asInteger(), 1);
}

// Two host programs on one database file, each writing its hand-over before
// its module reads it: each module takes its own host's rows and nothing of
// the other's, and the file keeps none of them.
TEST_F(HostSession, TwoHostsOnOneDatabaseFileHandOverTheirOwnSessions)
{
    // Two connections on one file, each writing its own rows.
    testing_standin::StandInFile file;
    auto first = file.open("host1");
    auto second = file.open("host2");
    handOver(*first, {{"LANGUAGE", "3"}, {"USER NAME", "HOST1"}});
    handOver(*second, {{"LANGUAGE", "2"}});

    module::dbSync(second.get());
    EXPECT_EQ(language(), 2);
    EXPECT_EQ(session::DataModule_Library->Database1.params(), std::vector<std::string>{"LANGUAGE=2"});
    module::dbSync(first.get());
    EXPECT_EQ(language(), 3);
    EXPECT_EQ(session::DataModule_Library->Database1.params(),
              (std::vector<std::string>{"LANGUAGE=3", "USER NAME=HOST1"}));

    // A session that starts later, or a host whose start failed after writing
    // its rows and that ended, leaves nothing a later session could read.
    handOver(*first, {{"LANGUAGE", "3"}});
    // Closing the first connection after it wrote a row leaves a third connection with no session
    // rows and no object whose name contains SESSION. Its dbSync falls back to language 1.
    first.reset();
    auto third = file.open("host3");
    EXPECT_EQ(dbaccess::executeNative(*third, R"(SELECT COUNT(*) FROM "ORVEX.ORVEX_SESSION")").rows[0][0].asInteger(), 0);
    EXPECT_EQ(dbaccess::executeNative(*third, R"(SELECT COUNT(*) FROM main.sqlite_schema WHERE name LIKE '%SESSION%')")
                  .rows[0][0]
                  .asInteger(),
              0);
    module::dbSync(third.get());
    EXPECT_EQ(language(), 1);
}

TEST(ClockCheck, ThreeHoursApartStillAgree)
{
    // Times are day numbers, so 0.125 is three hours. A difference of exactly three hours agrees,
    // one second more does not, and ten hours does not.
    const dbaccess::DateTime local{46371.5};
    const double second = 1.0 / 86400.0;
    struct Case {
        double serverMinusLocal;
        bool agree;
    } cases[] = {{0, true}, {0.125, true}, {-0.125, true}, {0.125 + second, false}, {-0.125 - second, false}, {10.0 / 24, false}};
    for (const Case& c : cases)
        EXPECT_EQ(module::clocksAgree(dbaccess::DateTime{local.days + c.serverMinusLocal}, local), c.agree) << c.serverMinusLocal;
}

TEST_F(HostSession, ModalUseRefusesTheWindowWhenClocksDiffer)
{
    module::dbSync(conn.get());
    // Three hours and one minute apart: one warning, and the window is freed without showing.
    dbaccess::setClockOffset(*conn, 0.125 + 60.0 / 86400.0);
    module::openReportWindow(true);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Warning);
    EXPECT_EQ(module::latestReportWindow(), nullptr);  // freed unseen
}

TEST_F(HostSession, ModalUseOpensTheWindowWithinThreeHoursAndFreesItAfterwards)
{
    module::dbSync(conn.get());
    // One minute inside the limit, so the window shows modally.
    dbaccess::setClockOffset(*conn, 0.125 - 60.0 / 86400.0);
    bool shown = false;
    // Creating the window processes pending events, so wait for the modal
    // window to appear rather than acting on the first turn of the loop.
    QTimer poll;
    poll.setInterval(10);
    // Every 10 ms the poll looks for the modal window by name and closes it, which lets
    // openReportWindow return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = w->objectName() == QLatin1String("F_RMovimentacaoPecasQuarteadas");
            w->close();
        }
    });
    poll.start();
    // After 20 seconds the watchdog closes every visible top-level window.
    QTimer watchdog;  // a window that never shows must not hang the suite
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
    });
    watchdog.start(20000);
    module::openReportWindow(true);
    poll.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.messages().empty());
    // Closing the modal window frees it.
    EXPECT_EQ(module::latestReportWindow(), nullptr);
}

TEST_F(HostSession, NonModalUseNeverLooksAtTheClock)
{
    module::dbSync(conn.get());
    // Ten hours apart, yet non-modal use shows the window with no message. TearDown deletes it.
    dbaccess::setClockOffset(*conn, 10.0 / 24);
    module::openReportWindow(false);
    ASSERT_NE(module::latestReportWindow(), nullptr);
    EXPECT_TRUE(module::latestReportWindow()->isVisible());
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(HostSession, LibExitFreesTheSingleInstancesOnce)
{
    module::dbSync(conn.get());
    ASSERT_NE(session::DataModule_Library, nullptr);
    ASSERT_NE(module::F_PesquisaGlobal, nullptr);
    EXPECT_FALSE(module::F_PesquisaGlobal5->isVisible());  // created hidden
    // libExit clears every single-instance pointer and unloads the application. A second call
    // finds nothing to free and leaves them null.
    module::libExit();
    EXPECT_EQ(session::DataModule_Library, nullptr);
    EXPECT_EQ(module::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(module::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(module::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(module::F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(errors::F_Erro, nullptr);
    EXPECT_FALSE(module::ModuleApplication::instance().isLoaded());
    module::libExit();  // finds every reference cleared
    EXPECT_EQ(session::DataModule_Library, nullptr);
}
