// The database role password and the user's password, configured as the
// deployment configures them (ORVEX_ROLE_PASSWORD, ORVEX_PASSWORD), never
// appear in anything the module or its tools show or hand out: message boxes,
// the error window's message and its clipboard text, error texts (what() and
// describe() with their contexts), the est024 tool's output and the engine's
// last error for hosts. Every error path raises its error here, and each
// scenario checks that it did, so that no case passes by saying nothing.

#include "FailingConnection.h"
#include "Plant.h"

#include "module/Entry.h"
#include "module/ModuleApplication.h"
#include "session/DataModuleLibrary.h"

#include "Command.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "dbaccess/dbaccess.h"
#include "errors/TF_Erro.h"
#include "forms/TF_Print_Form5.h"
#include "report/Error.h"
#include "quarters/QuartersReport.h"
#include "suitedb/Packages.h"
#include "suitedb/RolePassword.h"
#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Distinct enough that no message holds them by chance; the role password is
// one the suite's statements can carry unquoted, the user's has characters
// that need care anywhere they would be written.
constexpr const char* kRoleSecret = "RoleSecret_8Qx2Zt";
constexpr const char* kUserSecret = "Us3r pass;word='x'";

// The plant with the configured role password stored, or another one.
std::string plantWithRolePassword(const QTemporaryDir& folder, const std::optional<std::string>& stored)
{
    const std::string path = reliability::plantCopy(folder.path().toStdString());
    suitedb::SqliteDb db(path);
    if (stored)
        suitedb::storeRolePassword(db.get(), suitedb::kSuiteRole, *stored);
    else
        suitedb::clearRolePassword(db.get(), suitedb::kSuiteRole);
    return path;
}

class Secrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("ORVEX_ROLE_PASSWORD", kRoleSecret, 1);
        setenv("ORVEX_PASSWORD", kUserSecret, 1);
        setenv("ORVEX_USER_NAME", "ORVEX", 1);
        ui::setDialogs(&dialogs);
    }
    void TearDown() override
    {
        module::libExit();
        ui::setDialogs(nullptr);
        ui::setExceptionHook({});
        QApplication::processEvents();
        // A window deleted here may take other top-level windows with it.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("F_RMovimentacaoPecasQuarteadas"))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        for (const char* name : {"ORVEX_ROLE_PASSWORD", "ORVEX_PASSWORD", "ORVEX_USER_NAME", "ORVEX_SERVER_ALIAS"})
            unsetenv(name);

        // Everything seen, in one place: no secret in any of it.
        for (const ui::MessageRequest& m : dialogs.messages())
            saw(m.title + QStringLiteral(" | ") + m.text);
        for (const QString& text : seen) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(kRoleSecret))) << "role password in: " << text.toStdString();
            EXPECT_FALSE(text.contains(QString::fromUtf8(kUserSecret))) << "user password in: " << text.toStdString();
        }
    }

    void saw(const QString& text) { seen << text; }
    void saw(const std::string& text) { seen << QString::fromStdString(text); }
    void sawError(const std::exception& e)
    {
        saw(std::string(e.what()));
        if (const auto* db = dynamic_cast<const dbaccess::Error*>(&e))
            saw(db->describe());
    }
    // Runs f and records the error it must end in; fails the test when none comes.
    void expectError(const std::function<void()>& f, const char* what)
    {
        try {
            f();
        } catch (const std::exception& e) {
            sawError(e);
            return;
        }
        ADD_FAILURE() << "no error: " << what;
    }

    // The module loaded, its own login set to the plant (no hand-over yet).
    void loadModuleWithLoginTo(const std::string& path)
    {
        setenv("ORVEX_SERVER_ALIAS", ("sqlite:" + path).c_str(), 1);
        module::ModuleApplication::instance().ensureLoaded();
    }
    // The error window records what it shows and puts on the clipboard.
    void recordErrorWindow()
    {
        ASSERT_NE(errors::F_Erro, nullptr);
        errors::F_Erro->setModalRunner([this](QWidget& w) {
            ++errorWindowShown;
            if (&w != errors::F_Erro)
                return;
            saw(errors::F_Erro->Memo1->toPlainText());
            saw(errors::F_Erro->sMensagemTecnica);
            errors::F_Erro->Copiarinformaestcnicas1->trigger();
            saw(QGuiApplication::clipboard()->text());
        });
    }
    void handOver(dbaccess::Connection& host, std::initializer_list<std::pair<const char*, std::string>> rows)
    {
        int n = 1;
        for (const auto& [name, value] : rows)
            host.execute("insert into orvex.orvex_session (name, c_value, n_value) values (:n, :v, :o)",
                         {{"n", dbaccess::Value::fromText(std::string("*BDE*") + name)},
                          {"v", dbaccess::Value::fromText(value)},
                          {"o", dbaccess::Value::fromFloat(n++)}});
    }

    QTemporaryDir folder;
    ui::ScriptedDialogs dialogs;
    QStringList seen;
    int errorWindowShown = 0;
};

// ------------------------------------------------------------ own login

struct LoginCase {
    const char* name;
    std::optional<std::string> storedRolePassword;  // in the database
};

void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnLogin : public Secrets, public ::testing::WithParamInterface<LoginCase> {};

// The module logs in by itself when a window needs the database before the
// host handed its connection over; the role password goes into SET ROLE.
TEST_P(OwnLogin, ARefusedRoleNeverShowsEitherPassword)
{
    loadModuleWithLoginTo(plantWithRolePassword(folder, GetParam().storedRolePassword));
    dbaccess::Database& db = session::DataModule_Library->Database1;
    ASSERT_EQ(db.paramValue("PASSWORD"), std::string(kUserSecret)) << "the setting did not arrive";

    expectError([&] { db.open(); }, "login with a refused role");
    db.close();

    // The same through a window: before the hand-over there is no error
    // window, and the guard shows the failure in a plain box.
    module::openReportWindow(false);
    ASSERT_FALSE(dialogs.messages().empty()) << "the window's failed login was not shown";
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("ORA-")))
        << dialogs.messages().back().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RolePasswords, OwnLogin,
                         ::testing::Values(LoginCase{"AnotherPasswordStored", std::string("SomethingElse_1")},
                                           LoginCase{"NoPasswordStored", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Secrets, ARoleThatIsGrantedLeavesNoTraceInLaterErrors)
{
    loadModuleWithLoginTo(plantWithRolePassword(folder, std::string(kRoleSecret)));
    dbaccess::Database& db = session::DataModule_Library->Database1;
    db.open();
    dbaccess::Query q;
    q.sql().setText("select * from orvex.tabela_que_nao_existe");
    expectError([&] { q.open(); }, "a statement over a missing table");
}

TEST_F(Secrets, ALoginToAServerThatIsNotThereNamesNeitherPassword)
{
    const std::string missing = QDir(folder.path()).filePath(QStringLiteral("nao-existe.db")).toStdString();
    // A connection string with a password in it, as a deployment might write one.
    loadModuleWithLoginTo(missing + ";password=" + kRoleSecret);
    expectError([] { session::DataModule_Library->Database1.open(); }, "login to a missing server");
}

// ------------------------------------------------- hand-over and error window

TEST_F(Secrets, AFailedHandOverAndTheErrorWindowShowNeitherPassword)
{
    loadModuleWithLoginTo(plantWithRolePassword(folder, std::string(kRoleSecret)));
    reliability::FailingConnection host("sqlite:" + plantWithRolePassword(folder, std::string(kRoleSecret)) + ";user=ORVEX");
    // A host hands over its login's parameters, the password among them.
    handOver(host, {{"USER NAME", "ORVEX"}, {"PASSWORD", kUserSecret}, {"ROLE PASSWORD", kRoleSecret}, {"LANGUAGE", "1"}});
    host.refuseAt(reliability::containing("delete orvex.orvex_session"),
                  "ORA-00054: resource busy and acquire with NOWAIT specified");
    expectError([&] { module::dbSync(&host); }, "a refused hand-over");

    // The next hand-over succeeds: the passwords are now in the parameter list.
    module::dbSync(&host);
    ASSERT_EQ(session::DataModule_Library->Database1.paramValue("PASSWORD"), std::string(kUserSecret));
    recordErrorWindow();

    // A database error of a window, through the guard to the error window.
    ui::runGuarded([] {
        dbaccess::Query q;
        q.sql().setText("select coluna_que_nao_existe from dual");
        q.open();
    });
    // A failure that is no database error.
    ui::runGuarded([] { throw std::runtime_error("Falha inesperada"); });
    // The error window's own question fails: the raw message is shown.
    host.loseAt(reliability::anyStatement());
    ui::runGuarded([] {
        dbaccess::Query q;
        q.sql().setText("select * from dual");
        q.open();
    });
    EXPECT_EQ(errorWindowShown, 3);
}

TEST_F(Secrets, TheAccountingPathShowsNeitherPassword)
{
    reliability::FailingConnection host("sqlite:" + plantWithRolePassword(folder, std::string(kRoleSecret)) + ";user=ORVEX");
    handOver(host, {{"PASSWORD", kUserSecret}});
    module::dbSync(&host);
    recordErrorWindow();

    // A posting the accounting package rejects, then the operation that fails on it.
    host.execute("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(1); END;");
    dbaccess::executeNative(host, "INSERT INTO \"" + std::string(suitedb::kPendingRejectionsTable) +
                       "\" (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                       "VALUES (1, 2461348.5, 7, 'NF-E', '000123', 'Conta contábil não cadastrada')");
    ui::runGuarded([] {
        dbaccess::Query q;
        q.sql().setText("BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;");
        q.execSql();
    });
    EXPECT_GE(errorWindowShown, 1) << "the listing was not shown";
    // And the same while the listing's own statements fail.
    host.refuseAt(reliability::containing("grava_inconsistencia"), "ORA-04021: timeout occurred while waiting to lock object");
    ui::dispatchException(dbaccess::Error(std::string(suitedb::kCtbOnlineMessage)));
    EXPECT_FALSE(dialogs.messages().empty());
}

// ------------------------------------------------------------------ exports

TEST_F(Secrets, ExportFailuresShowNeitherPassword)
{
    reliability::FailingConnection host("sqlite:" + plantWithRolePassword(folder, std::string(kRoleSecret)) + ";user=ORVEX");
    handOver(host, {{"PASSWORD", kUserSecret}});
    module::dbSync(&host);

    QFile blocker(QDir(folder.path()).filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QString unwritable = QDir(folder.path()).filePath(QStringLiteral("arquivo/saida"));
    forms::TF_Print_Form5 w;
    dbaccess::Query rows;
    rows.sql().setText("select * from orvex_fis.empresa");
    rows.open();
    w.exportar_excel2(rows, unwritable + QStringLiteral(".xlsx"));
    EXPECT_EQ(dialogs.messages().size(), 1u);
    rows.first();
    expectError([&] { w.exportar_excel(rows, unwritable + QStringLiteral(".xlsx"), 0); }, "workbook under a file");
    quarters::DataSets dataSets;
    quarters::QuartersReport relatorio(dataSets);
    expectError([&] { w.exportar_pdf(relatorio.ppRelatorio, unwritable + QStringLiteral(".pdf")); }, "PDF under a file");
}

// ---------------------------------------------------------------- est024 tool

struct ToolCase {
    const char* name;
    std::vector<std::string> args;  // "{db}" is the stand-in file, "{dir}" the test's folder
};

void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.name;
}

class Tool : public Secrets, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(Tool, ErrorsOfTheCommandLineToolShowNeitherPassword)
{
    const std::string db = plantWithRolePassword(folder, std::string(kRoleSecret));
    std::vector<std::string> args;
    for (std::string a : GetParam().args) {
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"{db}", db},
                                         {"{dir}", folder.path().toStdString()},
                                         {"{role}", kRoleSecret},
                                         {"{user}", kUserSecret}})
            if (auto at = a.find(key); at != std::string::npos)
                a.replace(at, key.size(), value);
        args.push_back(a);
    }
    std::ostringstream out, err;
    const int status = est024::cli::run(args, out, err);
    EXPECT_NE(status, est024::cli::kExitOk) << "the command did not fail";
    EXPECT_FALSE(err.str().empty());
    saw(out.str());
    saw(err.str());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Tool,
    ::testing::Values(
        // SET ROLE with the user's password in place of the role's, and with
        // the role's password followed by text that makes it no statement.
        ToolCase{"WrongRolePassword", {"sql", "--db", "{db}", "SET ROLE ORVEX_USER IDENTIFIED BY \"{user}\""}},
        ToolCase{"RolePasswordInABrokenStatement", {"sql", "--db", "{db}", "SET ROLE ORVEX_USER IDENTIFIED BY {role} extra"}},
        ToolCase{"PasswordInALiteralOfAFailingStatement",
                 {"sql", "--db", "{db}", "select '{role}' from tabela_que_nao_existe"}},
        ToolCase{"ExistingDatabase", {"init-db", "{db}"}},
        ToolCase{"ExistingDemoDatabase", {"demo-db", "{db}", "--days", "1"}},
        ToolCase{"MissingDatabase", {"summary", "--db", "{dir}/nao-existe.db"}},
        ToolCase{"PdfUnderAFile",
                 {"pdf", "--db", "{db}", "--from", "2026-11-02", "--to", "2026-11-03", "--base", "2026-11-03",
                  "--consumo", "2026-11-03", "-o", "{db}/EST024.pdf"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- the engine for hosts

TEST_F(Secrets, TheEnginesLastErrorForHostsNamesNeitherPassword)
{
    const std::string db = plantWithRolePassword(folder, std::string(kRoleSecret));
    // A password in the connection string, which the embedded engine ignores.
    dbaccess_connection* host = dbaccess_open(("sqlite:" + db + ";user=ORVEX;password=" + kRoleSecret).c_str());
    ASSERT_NE(host, nullptr) << dbaccess_last_error();
    for (const std::string& sql : {std::string("SET ROLE ORVEX_USER IDENTIFIED BY WrongRole_77"),
                                  std::string("SET ROLE ORVEX_USER IDENTIFIED BY ") + kRoleSecret + " ,",
                                  std::string("select '") + kRoleSecret + "' from nao_existe"}) {
        EXPECT_EQ(dbaccess_execute(host, sql.c_str()), -1) << sql;
        saw(std::string(dbaccess_last_error()));
    }
    EXPECT_GE(dbaccess_execute(host, (std::string("SET ROLE ORVEX_USER IDENTIFIED BY ") + kRoleSecret).c_str()), 0)
        << dbaccess_last_error();
    dbaccess_close(host);
    EXPECT_EQ(dbaccess_open(("sqlite:" + db + "-nao-existe;password=" + kRoleSecret).c_str()), nullptr);
    saw(std::string(dbaccess_last_error()));
}

} // namespace
