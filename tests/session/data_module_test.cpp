#include "StandIn.h"

#include "session/CommonRoutines.h"
#include "session/DataModuleLibrary.h"

#include "dbaccess/Error.h"
#include "suitedb/RolePassword.h"
#include "ui/Dialogs.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace session;

namespace {

// A stand-in file whose role password is known, and settings for a login of
// the module's own into it.
class OwnLogin : public ::testing::Test {
protected:
    static constexpr const char* kRolePassword = "K7Q2M9X4TR8ZL3W6PN1VB5HC0YDJA";

    void SetUp() override
    {
        // storeRolePassword takes a raw sqlite handle; it is closed before any module opens the
        // file.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.path.c_str(), &raw), SQLITE_OK);
        suitedb::storeRolePassword(raw, "ORVEX_USER", kRolePassword);
        sqlite3_close(raw);
        settings.serverAlias = "PLANT";
        settings.userName = "orvex";
        settings.password = "user-secret";
    }

    // Each call rewrites the same ini and makes the new module the global one; the caller owns the
    // returned module.
    std::unique_ptr<TDataModule_Library> makeModule(const std::string& rolePassword)
    {
        DeploymentSettings s = settings;
        s.rolePassword = rolePassword;
        // The alias resolves through the settings' [Aliases] section.
        QTemporaryDir& dir = file.dir;
        const QString ini = dir.filePath(QStringLiteral("est024.ini"));
        QFile f(ini);
        f.open(QIODevice::WriteOnly);
        f.write(("[Aliases]\nPLANT=sqlite:" + file.path + "\n").c_str());
        f.close();
        s.readFile(ini);
        auto dm = std::make_unique<TDataModule_Library>(s);
        DataModule_Library = dm.get();
        return dm;
    }

    void TearDown() override { DataModule_Library = nullptr; }

    testing_standin::StandInFile file;
    DeploymentSettings settings;
};

} // namespace

TEST_F(OwnLogin, AfterConnectEnablesTheRoleAndSetsTheDefaultCompany)
{
    auto dm = makeModule(kRolePassword);
    // Only the DEFAULT COMPANY entry of the module's own parameters is replaced. The login is
    // deferred until the next query, and the user given as "orvex" connects as "ORVEX".
    auto params = dm->designTimeParams();
    for (auto& p : params)
        if (p.rfind("DEFAULT COMPANY=", 0) == 0)
            p = "DEFAULT COMPANY=4";
    dm->Database1.setParams(params);
    EXPECT_EQ(EmpresaAtual(), 4);  // the first query logs in by itself
    EXPECT_EQ(dm->Database1.connection().user(), "ORVEX");
}

TEST_F(OwnLogin, MissingOrNonNumericDefaultCompanyGivesCompanyOne)
{
    for (const char* line : {"DEFAULT COMPANY=abc", "OTHER=1"}) {
        auto dm = makeModule(kRolePassword);
        auto params = dm->designTimeParams();
        // Every DEFAULT COMPANY entry is dropped before adding either a non-numeric value or an
        // unrelated entry; both must fall back to company 1.
        std::erase_if(params, [](const std::string& p) { return p.rfind("DEFAULT COMPANY=", 0) == 0; });
        params.push_back(line);
        dm->Database1.setParams(params);
        EXPECT_EQ(EmpresaAtual(), 1) << line;
    }
}

TEST_F(OwnLogin, WrongRolePasswordStopsTheSequenceAndNeverShowsThePassword)
{
    auto dm = makeModule("WRONGPASSWORD123");
    try {
        EmpresaAtual();
        FAIL() << "the login should have failed";
    } catch (const dbaccess::Error& e) {
        // The error must carry the database's error code, yet its description must contain neither
        // the wrong nor the right password.
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.describe()).find("WRONGPASSWORD123"), std::string::npos);
        EXPECT_EQ(std::string(e.describe()).find(kRolePassword), std::string::npos);
    }
    // The connection stays open; the company was never set.
    EXPECT_TRUE(dm->Database1.isConnected());
    // A second call returns 0 instead of failing again.
    EXPECT_EQ(EmpresaAtual(), 0);
}

TEST_F(OwnLogin, APasswordThatIsNoIdentifierFailsWithoutShowingIt)
{
    // A hyphen and a semicolon make this password unusable as a plain identifier.
    auto dm = makeModule("Bad-Pass;word");
    try {
        EmpresaAtual();
        FAIL() << "the login should have failed";
    } catch (const dbaccess::Error& e) {
        EXPECT_EQ(e.describe().find("Pass;word"), std::string::npos) << e.describe();
    }
}

TEST(DataModule, DesignTimeParametersCarryTheSettingsNotBuiltInCredentials)
{
    DeploymentSettings s;
    s.serverAlias = "ALIAS";
    s.userName = "U";
    s.password = "P";
    TDataModule_Library dm(s);
    const auto& p = dm.Database1.params();
    // SERVER NAME comes first. The default company is 1 and the passthrough mode is shared
    // autocommit. Constructing the module does not connect, and the language dispatcher starts on
    // language 1.
    EXPECT_EQ(p.front(), "SERVER NAME=ALIAS");
    EXPECT_EQ(dm.Database1.paramValue("USER NAME"), "U");
    EXPECT_EQ(dm.Database1.paramValue("PASSWORD"), "P");
    EXPECT_EQ(dm.Database1.paramValue("DEFAULT COMPANY"), "1");
    EXPECT_EQ(dm.Database1.paramValue("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
    EXPECT_FALSE(dm.Database1.isConnected());
    EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguage(), 1);
}

TEST(DataModule, ToolkitTranslationFileNextToTheHostProgram)
{
    QTemporaryDir dir;
    // The host folder override stays in effect until it is reset at the end of the test.
    TDataModule_Library::setHostProgramFolderForTests(dir.path());
    {
        TDataModule_Library none{DeploymentSettings{}};
        // With no translation file the toolkit keeps its built-in texts.
        EXPECT_FALSE(none.cxLocalizer.isActive());  // no file: built-in texts
    }
    QFile f(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Portuguese]\nOK=Certo\n");
    f.close();
    {
        TDataModule_Library one{DeploymentSettings{}};
        EXPECT_TRUE(one.cxLocalizer.isActive());  // a single language is the one used
        EXPECT_EQ(one.cxLocalizer.languageName(), QStringLiteral("Portuguese"));
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes that are not readable text leave the localizer off and raise one message through the
    // scripted dialogs, not a real window.
    f.write("\xff\xfe not text");
    f.close();
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs seam(dialogs);
    {
        TDataModule_Library broken{DeploymentSettings{}};  // still loads
        EXPECT_FALSE(broken.cxLocalizer.isActive());
    }
    EXPECT_EQ(dialogs.messages().size(), 1u);
    TDataModule_Library::setHostProgramFolderForTests({});
}

TEST(DataModule, LoginConnectionStringKeepsUserAndPasswordInsideTheirValues)
{
    // ODBC values are wrapped in braces with each '}' doubled, so "p}w;x=1" becomes "{p}}w;x=1}".
    // The sqlite form carries only the user, and a user containing ';' is refused.
    EXPECT_EQ(loginConnectionString("odbc:DSN=PLANT", "orvex", "p}w;x=1"), "odbc:DSN=PLANT;UID={orvex};PWD={p}}w;x=1}");
    EXPECT_EQ(loginConnectionString("sqlite:/srv/plant.db", "orvex", "secret"), "sqlite:/srv/plant.db;user=orvex");
    EXPECT_THROW(loginConnectionString("sqlite:/srv/plant.db", "a;create=1", ""), dbaccess::Error);
}

// Role passwords of the deployment with blanks and quotes pass whole and can
// never change the statement; one that the statement cannot carry is refused
// before anything is sent.
TEST_F(OwnLogin, RolePasswordsWithBlanksAndQuotesPassWholeAndNeverChangeTheStatement)
{
    // Blanks, single quotes, a comma and a semicolon all have to pass as part of one password.
    const std::string spaced = "Senha com espaço, 'aspas' e ; ponto";
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.path.c_str(), &raw), SQLITE_OK);
        suitedb::storeRolePassword(raw, "ORVEX_USER", spaced);
        sqlite3_close(raw);
    }
    {
        auto dm = makeModule(spaced);
        EXPECT_EQ(EmpresaAtual(), 1);  // logged in, role enabled, company set
    }
    // Neither the unquoted form of the password nor a look-alike is accepted.
    for (const std::string& other : {std::string("Senha"), spaced + " ", std::string("x\" OR \"y")}) {
        auto dm = makeModule(other);
        try {
            EmpresaAtual();
            ADD_FAILURE() << "accepted: " << other;
        } catch (const dbaccess::Error& e) {
            EXPECT_EQ(e.describe().find(other), std::string::npos) << e.describe();
        }
    }
    // The password is wrapped in double quotes as it is; one that itself holds a double quote
    // throws.
    EXPECT_EQ(quotedRolePassword(spaced), "\"" + spaced + "\"");
    EXPECT_THROW(quotedRolePassword("a\"b"), dbaccess::Error);
}
