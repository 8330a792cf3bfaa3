// The module's session over ODBC: the host hands over its ODBC-backed
// connection through the C interface and DBSync, and the module's own login
// resolves its server alias to an "odbc:" connection string and runs the
// after-connect statements.

#include "OdbcFixture.h"

#include "module/Entry.h"
#include "session/CommonRoutines.h"
#include "session/DataModuleLibrary.h"

#include "dbaccess/Error.h"
#include "dbaccess/dbaccess.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class OdbcHostSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SQLITE_ODBC_DRIVER();
        ui::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        module::libExit();
        ui::setDialogs(nullptr);
        dbaccess_close(handle);
    }
    void run(const char* sql, std::initializer_list<std::pair<const char*, std::string>> params)
    {
        std::vector<const char*> names, values;
        for (const auto& [n, v] : params) {
            names.push_back(n);
            values.push_back(v.c_str());
        }
        ASSERT_GE(dbaccess_execute_text_params(handle, sql, static_cast<int>(names.size()), names.data(), values.data()), 0)
            << dbaccess_last_error();
    }
    odbc_test::ScratchFile file;
    dbaccess_connection* handle = nullptr;
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(OdbcHostSession, DBSyncTakesOverTheHostsOdbcSession)
{
    handle = dbaccess_open(odbc_test::odbcConnection(file.path, "orvex").c_str());
    ASSERT_NE(handle, nullptr) << dbaccess_last_error();
    // The host's session: its current company and the hand-over rows.
    run("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:e); END;", {{"e", "2"}});
    int order = 0;
    for (const auto& [name, value] : {std::pair{"*BDE*LANGUAGE", "3"}, {"*BDE*USER NAME", "ORVEX"}, {"*BDE*DEFAULT COMPANY", "2"}})
        run("insert into orvex.orvex_session (name, c_value, n_value) values (:name, :value, :n)",
            {{"name", name}, {"value", value}, {"n", std::to_string(++order)}});

    module::dbSync(reinterpret_cast<dbaccess::Connection*>(handle));
    auto& db = session::DataModule_Library->Database1;
    EXPECT_TRUE(db.isAttached());
    EXPECT_EQ(db.params(), (std::vector<std::string>{"LANGUAGE=3", "USER NAME=ORVEX", "DEFAULT COMPANY=2"}));
    EXPECT_EQ(session::DataModule_Library->siLangDispatcher_Main.activeLanguage(), 3);
    // The very session the host opened: its company, its user, rows consumed.
    EXPECT_EQ(session::EmpresaAtual(), 2);
    EXPECT_EQ(db.connection().user(), "ORVEX");
    EXPECT_EQ(db.connection().execute("select count(*) n from orvex.orvex_session").rows.at(0).at(0).asFloat(), 0);
    // The server's clock reads as the computer's (the module compares them before its window).
    const auto seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_TRUE(module::clocksAgree(session::DataHoraServidor(), dbaccess::DateTime{25569.0 + seconds / 86400.0}));
}

namespace {

// The deployment's settings in an est024.ini of a temporary folder; the server
// alias resolves to a DSN-less ODBC connection string.
class OdbcOwnLogin : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_SQLITE_ODBC_DRIVER(); }
    void TearDown() override { session::DataModule_Library = nullptr; }

    std::unique_ptr<session::TDataModule_Library> makeModule(const std::string& rolePassword)
    {
        // As a plant writes it: the alias quoted, for its semicolons; the
        // user comes from UserName, appended by the login.
        const QString ini = dir.filePath(QStringLiteral("est024.ini"));
        QFile f(ini);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Database]\n"
                 "ServerAlias=PLANT\n"
                 "UserName=orvex\n"
                 "Password=user-secret\n"
                 "RolePassword=" + rolePassword + "\n"
                 "[Aliases]\n"
                 "PLANT=\"" + odbc_test::odbcConnection(odbc_test::demoPlantFile(), "") + "\"\n")
                    .c_str());
        f.close();
        session::DeploymentSettings s;
        s.readFile(ini);
        auto dm = std::make_unique<session::TDataModule_Library>(s);
        session::DataModule_Library = dm.get();
        return dm;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(OdbcOwnLogin, TheAliasReachesTheServerThroughOdbcAndTheAfterConnectStatementsRun)
{
    auto dm = makeModule(odbc_test::kRolePassword);
    auto params = dm->designTimeParams();
    for (auto& p : params)
        if (p.rfind("DEFAULT COMPANY=", 0) == 0)
            p = "DEFAULT COMPANY=2";
    dm->Database1.setParams(params);
    EXPECT_EQ(session::EmpresaAtual(), 2);  // the first query logs in; SET_EMPRESA ran after SET ROLE
    EXPECT_EQ(dm->Database1.connection().backend(), "odbc");
    EXPECT_EQ(dm->Database1.connection().user(), "ORVEX");
}

TEST_F(OdbcOwnLogin, AWrongRolePasswordStopsTheLoginWithoutShowingIt)
{
    auto dm = makeModule("WRONGPASSWORD123");
    try {
        session::EmpresaAtual();
        FAIL() << "the login should have failed";
    } catch (const dbaccess::Error& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
        EXPECT_EQ(e.describe().find("WRONGPASSWORD123"), std::string::npos) << e.describe();
    }
    EXPECT_EQ(session::EmpresaAtual(), 0);  // connected, but the company was never set
}
