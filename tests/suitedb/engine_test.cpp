// The stand-in as the module meets it: through the data-access engine, with
// the module's own statements in the suite's dialect.

#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/RolePassword.h"
#include "suitedb/StandinFile.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace suitedb::test {
namespace {

using dbaccess::Bindings;
using dbaccess::Value;

constexpr const char* kPassword = "P4N9L8EUT9T3W5O0Z8L8W9S7B7K8V";

class EngineTest : public ::testing::Test {
protected:
    // gtest runs this once, before the suite's first SetUp, so the package registration comes
    // before any connection is opened.
    static void SetUpTestSuite() { registerPackages(); }

    void SetUp() override
    {
        // One file per process and test, built from the temporary directory, the process id and
        // the test name, so tests running in parallel processes do not share a database.
        path = (std::filesystem::temp_directory_path()
                / ("suitedb-engine-" + std::to_string(::getpid()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                   .string();
        // Removes any file left at that path by an earlier run, so createStandinFile starts from
        // nothing.
        std::remove(path.c_str());
        CreateOptions options;
        options.rolePassword = kPassword;
        // The file gets the role password and then a two-day plant of eight heads a day, written
        // through the callback's raw SQLite handle.
        createStandinFile(path, options, [](sqlite3* db) {
            DemoOptions demo;
            demo.days = 2;
            demo.headsPerDay = 8;
            fillDemoPlant(db, demo);
        });
    }
    // Removes the test's file after each test.
    void TearDown() override { std::remove(path.c_str()); }

    std::unique_ptr<dbaccess::Connection> connect(const char* user = "ORVEX")
    {
        // The engine chooses its backend from the connection string: the default user gives
        // "sqlite:<path>;user=ORVEX".
        return dbaccess::Connection::open("sqlite:" + path + ";user=" + user);
    }

    // The message of the error a statement raises; empty when it runs.
    static std::string errorOf(dbaccess::Connection& c, const std::string& sql, const Bindings& params = {})
    {
        try {
            c.execute(sql, params);
        } catch (const dbaccess::Error& e) {
            // Only dbaccess::Error is caught and turned into text; any other exception still fails
            // the test.
            return e.describe();
        }
        return {};
    }

    std::string path;
};

TEST_F(EngineTest, EachSessionHasItsOwnCurrentCompany)
{
    auto first = connect();
    auto second = connect();
    const std::string current = "select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual";
    // A new session starts with no current company.
    EXPECT_TRUE(first->execute(current).rows.at(0).at(0).isNull());
    // The company is bound as a float (2.0) and must read back as the integer 2.
    first->execute("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;", {{"empresa", Value::fromFloat(2.0)}});
    EXPECT_EQ(first->execute(current).rows.at(0).at(0).asInteger(), 2);
    // The second connection opened the same file but never set a company, so its value stays NULL:
    // package state lives in the session, not in the file.
    EXPECT_TRUE(second->execute(current).rows.at(0).at(0).isNull());

    // The company logo follows the session's company.
    const auto logo = first->execute("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA");
    ASSERT_EQ(logo.rows.size(), 1u);
    // The row found is the logo of the session's company, and it is a BMP, so its first byte is
    // 'B'.
    EXPECT_EQ(logo.rows[0][0].asBlob().at(0), 'B');
}

TEST_F(EngineTest, TheAfterConnectStatementsRunWithTheRightRolePassword)
{
    auto c = connect();
    // The statements run in the order the module runs them after connecting: role, NLS parameters,
    // then the company.
    c->execute(std::string("SET ROLE ORVEX_USER IDENTIFIED BY ") + kPassword);
    c->execute("BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
    c->execute("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;", {{"empresa", Value::fromFloat(1.0)}});
    EXPECT_EQ(c->execute("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual").rows.at(0).at(0).asInteger(), 1);
}

TEST_F(EngineTest, AWrongRolePasswordFailsWithoutShowingIt)
{
    auto c = connect();
    const std::string wrong = "P4S5W0RDR0L3X9Y8Z7W6V5U4T3S2Q";
    const std::string error = errorOf(*c, "SET ROLE ORVEX_USER IDENTIFIED BY " + wrong);
    // rfind with position 0 checks that the message starts with the ORA-01979 text.
    EXPECT_EQ(error.rfind("ORA-01979: missing or invalid password for role 'ORVEX_USER'", 0), 0u) << error;
    // The message must contain neither the wrong password that was tried nor the right one.
    EXPECT_EQ(error.find(wrong), std::string::npos);
    EXPECT_EQ(error.find(kPassword), std::string::npos);
}

TEST_F(EngineTest, TheReadableMessageOfTheErrorWindow)
{
    auto c = connect();
    // The statement's positional placeholder :1 is bound by the name "1".
    const auto r = c->execute("select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual",
                              {{"1", Value::fromText("ORA-20001: Saldo insuficiente para o lote 1234")}});
    // The lowercase alias comes back upper-cased, as the suite's database names columns.
    ASSERT_EQ(r.columns.at(0).name, "MENSAGEM");
    EXPECT_EQ(r.rows.at(0).at(0).asText(), "Saldo insuficiente para o lote 1234");
}

// The accounting path of the error handler, statement by statement.
TEST_F(EngineTest, StagedRejectionsRaiseCtbOnlineAndAreListedThenCleanedUp)
{
    auto c = connect();
    const std::string listing = "select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                                "  from orvex_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie\n ";
    // The demo plant stages three rejections.
    const std::string error = errorOf(*c, "BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;");
    // The plant's staged rejections make CONTABILIZA_ONLINE fail with CTB_ONLINE before anything
    // is recorded.
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos) << error;

    // Records the staged rejections into the table that the listing reads.
    c->execute("BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    const auto rows = c->execute(listing);
    ASSERT_EQ(rows.rows.size(), 3u);
    // Column 1 of i.* must read as a date-time, not as the plain number SQLite stores.
    EXPECT_EQ(rows.columns.at(1).type, dbaccess::FieldType::DateTime);
    // The long description comes first (same day, kind DEVOLUÇÃO) and is cut in the listing's column.
    const std::string whole = rows.rows[0][5].asText(), cut = rows.rows[0][6].asText();
    EXPECT_GT(whole.size(), cut.size());
    // The cut text is a prefix of the whole one, so substr kept the start of the description.
    EXPECT_EQ(whole.rfind(cut, 0), 0u);

    // Clears the staged rejections and then deletes the recorded ones, so both the listing and
    // CONTABILIZA_ONLINE find nothing.
    c->execute("BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_TRUE(c->execute(listing).rows.empty());
    EXPECT_EQ(errorOf(*c, "BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;"), "");
}

TEST_F(EngineTest, ABlockThatRaisesCtbOnlineRecordsNothing)
{
    auto c = connect();
    // grava_inconsistencia runs first in the block, then CONTABILIZA_ONLINE raises.
    const std::string error = errorOf(*c,
                                      "BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
                                      " ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;");
    EXPECT_NE(error.find("CTB_ONLINE"), std::string::npos);
    // The raise undoes the whole block, including the rows grava_inconsistencia had written.
    EXPECT_EQ(c->execute("select count(*) n from orvex_fis.inconsistencia_contabilizacao").rows.at(0).at(0).asInteger(), 0);
}

TEST_F(EngineTest, DateColumnsReadAsTheModulesDates)
{
    auto c = connect();
    const auto r = c->execute("select min(DATA_ABATE) DIA from ORVEX_PEC.REGISTRO_ABATE");
    ASSERT_EQ(r.columns.at(0).type, dbaccess::FieldType::DateTime);
    // The minimum slaughter date must come back as a date value, formatted here without a time
    // part.
    EXPECT_EQ(dbaccess::formatIsoDateTime(r.rows.at(0).at(0).asDateTime()), "2026-11-02");
}

} // namespace
} // namespace suitedb::test
