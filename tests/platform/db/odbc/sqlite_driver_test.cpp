// The engine through unixODBC and the SQLite ODBC driver: statements of the
// suite's dialect translated by the adapter, with the stand-in's extension
// loaded into the driver; values, errors and a link cut underneath.

#include "OdbcFixture.h"
#include "OdbcSession.h"
#include "SqliteOdbcConnection.h"

#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"
#include "dbaccess/dbaccess.h"
#include "quarters/DataSets.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <functional>
#include <ctime>

using dbaccess::Bindings;
using dbaccess::DateTime;
using dbaccess::Value;

namespace {

// Builds a DateTime through toDateTime with the time parts defaulting to zero, so at(2026, 11, 3)
// is midnight at the start of that day and at(1970, 1, 1, 12) is noon.
dbaccess::DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return dbaccess::toDateTime({year, month, day, hour, minute, second, ms});
}

// Each test constructs its own fixture, with its own ScratchFile and a connection opened on that
// file through odbcConnection; conn is declared after file, so it is destroyed first and the
// connection closes before the file goes.
class OdbcSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SQLITE_ODBC_DRIVER();
        conn = dbaccess::Connection::open(odbc_test::odbcConnection(file.path));
    }
    odbc_test::ScratchFile file;
    std::unique_ptr<dbaccess::Connection> conn;
};

// A dynamic_cast to a reference throws std::bad_cast when the connection is not an OdbcSession, so
// a test that reaches the ODBC session through it fails loudly instead of touching a null pointer.
dbaccess::odbc::OdbcSession& odbcOf(dbaccess::Connection& c)
{
    return dynamic_cast<dbaccess::odbc::OdbcSession&>(c);
}

} // namespace

// The connection string only names an ODBC source, yet the test expects the object built by
// Connection::open to be the SQLite adapter, with the driver reporting SQLite as its DBMS and the
// session user taken from the string.
TEST_F(OdbcSqlite, TheServerChoosesTheAdapterAndTheSessionUserIsTheConnectionStrings)
{
    EXPECT_EQ(conn->backend(), "odbc");
    EXPECT_NE(dynamic_cast<dbaccess::odbc::SqliteOdbcConnection*>(conn.get()), nullptr) << "the adapter's path";
    EXPECT_EQ(odbcOf(*conn).dbmsName(), "SQLite");
    EXPECT_EQ(conn->user(), "ORVEX");
    // user and dual belong to the suite's dialect and exist only through the adapter's
    // translation; dual's single column dummy must read X.
    const auto r = conn->execute("select user u, dummy from dual");
    EXPECT_EQ(r.rows.at(0).at(0).asText(), "ORVEX");
    EXPECT_EQ(r.rows.at(0).at(1).asText(), "X");
}

TEST_F(OdbcSqlite, AParameterUsedTwiceInDifferentCaseIsBoundAtEachPlace)
{
    // Parameter names match without regard to case: the one binding "valor" fills both :Valor and
    // :VALOR, giving 2.5 * 10 + 2.5 = 27.5, and "T" fills :t and :T, giving "ab" || "ab" = "abab".
    auto r = conn->execute("select :Valor * 10 + :VALOR as x, :t || :T as t from dual",
                           {{"valor", Value::fromFloat(2.5)}, {"T", Value::fromText("ab")}});
    EXPECT_EQ(r.rows.at(0).at(0), Value::fromFloat(27.5));
    EXPECT_EQ(r.rows.at(0).at(1), Value::fromText("abab"));
    // The computed column must be typed Float, the type of the bound value, and not come back as
    // an integer or text column.
    EXPECT_EQ(r.columns.at(0).type, dbaccess::FieldType::Float);
}

TEST_F(OdbcSqlite, ValuesComeBackAsTheyWereBound)
{
    std::string longText;
    for (int i = 0; i < 3000; ++i)
        longText += "ção";  // 15000 bytes: read from the driver in several parts
    dbaccess::Blob bytes(10000);
    // Every seventh byte, from index 0 on, is zero; the rest are the index cut to 8 bits, so the
    // blob would lose data if any step handled it as a zero-terminated string.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i);
    struct Case {
        const char* name;
        Value value;
    } cases[] = {
        {"float", Value::fromFloat(1234.5678)},
        {"negative fraction", Value::fromFloat(-0.25)},
        {"whole number", Value::fromFloat(46000)},
        {"accented text", Value::fromText("Frigorífico Serra Azul Ltda")},
        {"long text", Value::fromText(longText)},
        {"blob with zero bytes", Value::fromBlob(bytes)},
        {"date", Value::fromDateTime(at(2026, 11, 3))},
        {"date-time", Value::fromDateTime(at(2026, 11, 3, 14, 30, 15))},
        {"null", Value()},
    };
    // Each value is bound and selected straight back from dual. It must compare equal, and the
    // column type must match the bound type except for null, which carries no type to compare.
    for (const Case& c : cases) {
        const auto r = conn->execute("select :v as v from dual", {{"v", c.value}});
        EXPECT_EQ(r.rows.at(0).at(0), c.value) << c.name;
        if (!c.value.isNull()) {
            EXPECT_EQ(r.columns.at(0).type, c.value.type()) << c.name;
        }
    }
}

TEST_F(OdbcSqlite, DateTimesRoundTripThroughADateColumn)
{
    const DateTime cases[] = {
        at(1899, 12, 30),           at(2026, 11, 3),
        at(2026, 11, 3, 14, 30, 15), at(2026, 11, 3, 23, 59, 59),
        at(2026, 11, 3, 8, 5, 9, 250), at(1970, 1, 1, 12),
    };
    int id = 0;
    // Each date gets its own id from 1 to 6 and is read back at once, so a mismatch is reported
    // with the ISO text of that date; the 08:05:09.250 case checks that milliseconds survive the
    // column.
    for (const DateTime& d : cases) {
        ++id;
        conn->execute("insert into orvex_ven.item_pedido_lote (id_item_pedido_lote, data_movimentacao) values (:id, :d)",
                      {{"id", Value::fromFloat(id)}, {"d", Value::fromDateTime(d)}});
        const auto r = conn->execute("select data_movimentacao from orvex_ven.item_pedido_lote where id_item_pedido_lote = :id",
                                     {{"id", Value::fromFloat(id)}});
        EXPECT_EQ(r.columns.at(0).type, dbaccess::FieldType::DateTime);
        EXPECT_EQ(r.rows.at(0).at(0), Value::fromDateTime(d)) << dbaccess::formatIsoDateTime(d);
    }
    // The embedded backend reads the same dates from the file.
    auto embedded = dbaccess::Connection::open(odbc_test::embeddedConnection(file.path));
    const char* sql = "select data_movimentacao from orvex_ven.item_pedido_lote order by id_item_pedido_lote";
    // Both connections read the same file, so equal row text shows that the ODBC path stored the
    // dates in the form the embedded backend reads.
    EXPECT_EQ(odbc_test::rowsText(conn->execute(sql)), odbc_test::rowsText(embedded->execute(sql)));
}

// Needs no fixture: the demo plant file is opened twice, through ODBC and through the embedded
// backend, and company 1's logo must be longer than 4096 bytes and identical on both paths.
TEST(OdbcSqliteDemoPlant, TheLogoReadsBackByteForByte)
{
    REQUIRE_SQLITE_ODBC_DRIVER();
    const std::string& plant = odbc_test::demoPlantFile();
    auto viaOdbc = dbaccess::Connection::open(odbc_test::odbcConnection(plant));
    auto embedded = dbaccess::Connection::open(odbc_test::embeddedConnection(plant));
    const char* sql = "select logotipo from orvex_fis.empresa where codigo_empresa = :c";
    const auto logo = viaOdbc->execute(sql, {{"c", Value::fromFloat(1)}});
    ASSERT_EQ(logo.rows.size(), 1u);
    EXPECT_EQ(logo.columns.at(0).type, dbaccess::FieldType::Blob);
    const dbaccess::Blob bytes = logo.rows[0][0].asBlob();
    ASSERT_GT(bytes.size(), 4096u);  // more than one part from the driver
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes, embedded->execute(sql, {{"c", Value::fromFloat(1)}}).rows.at(0).at(0).asBlob());
}

TEST_F(OdbcSqlite, DmlCountsTheRowsItChanged)
{
    const char* insert = "insert into orvex_ven.item_pedido_lote (id_item_pedido_lote, numero_pedido) values (:id, 7)";
    // Both rows get numero_pedido 7, so the update on 7 below changes 2 rows, the first delete
    // removes 2 and the second finds none.
    EXPECT_EQ(conn->execute(insert, {{"id", Value::fromFloat(1)}}).rowsAffected, 1);
    EXPECT_EQ(conn->execute(insert, {{"id", Value::fromFloat(2)}}).rowsAffected, 1);
    struct Case {
        const char* sql;
        long long rows;
    } cases[] = {
        {"update orvex_ven.item_pedido_lote set codigo_cliente = 3 where numero_pedido = 99", 0},  // the driver's "no data"
        {"update orvex_ven.item_pedido_lote set codigo_cliente = 3 where numero_pedido = 7", 2},
        {"select * from orvex_ven.item_pedido_lote", -1},
        {"begin update orvex_ven.item_pedido_lote set codigo_cliente = 4; end;", 0},
        {"delete from orvex_ven.item_pedido_lote", 2},
        {"delete from orvex_ven.item_pedido_lote", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conn->execute(c.sql).rowsAffected, c.rows) << c.sql;
}

TEST_F(OdbcSqlite, ABlockThatFailsChangesNothing)
{
    try {
        // Both inserts use id 1, so the second breaks the unique key.
        conn->execute("begin"
                      "  insert into orvex_ven.item_pedido_lote (id_item_pedido_lote) values (1);"
                      "  insert into orvex_ven.item_pedido_lote (id_item_pedido_lote) values (1);"
                      "end;");
        FAIL() << "the second insert should have failed";
    } catch (const dbaccess::Error& e) {
        // rfind(prefix, 0) == 0 is a starts-with test: the message must begin with the code.
        EXPECT_EQ(std::string(e.what()).rfind("ORA-00001", 0), 0u) << e.what();
    }
    // A count of 0 shows the first insert of the block was undone together with the failing one.
    EXPECT_EQ(conn->execute("select count(*) n from orvex_ven.item_pedido_lote").rows.at(0).at(0).asFloat(), 0);
}

TEST_F(OdbcSqlite, DriverErrorsReachTheCallerWithTheMessageAndSqlState)
{
    // executeNative passes SQLite's own syntax, so the schema-qualified table is written as one
    // quoted identifier; this row is in place before the package call in the cases below.
    dbaccess::executeNative(*conn, R"(INSERT INTO "ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
                           VALUES (1, 2461347.5, 88121, 'NF-E', '000123456', 'Conta não cadastrada'))");
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* message;  // the start of the message
    } cases[] = {
        {"a missing table, in the backend's own language", [&] { dbaccess::executeNative(*conn, "select * from nao_existe"); },
         "ORA-00942: table or view does not exist (nao_existe)"},
        {"a package's own error", [&] { conn->execute("BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE; END;"); },
         "ORA-20100: CTB_ONLINE - lançamento contábil rejeitado"},
        {"a duplicate key",
         [&] {
             for (int i = 0; i < 2; ++i)
                 conn->execute("insert into orvex_ven.item_pedido_lote (id_item_pedido_lote) values (5)");
         },
         "ORA-00001: unique constraint"},
    };
    // The ConnectionLost handler comes before the Error handler, so that if ConnectionLost is a
    // kind of Error, a case mistaken for a lost link is still told apart and reported.
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const dbaccess::ConnectionLost& e) {
            ADD_FAILURE() << c.name << ": taken for a lost connection: " << e.what();
        } catch (const dbaccess::Error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.name << ": " << e.what();
            EXPECT_EQ(e.sqlState(), "HY000") << c.name;  // what the SQLite driver reports for SQLite's failures
            ASSERT_FALSE(e.contexts().empty()) << c.name;
            // The first context must name the SQLSTATE and the data source exactly as the
            // connection string gives its driver.
            EXPECT_EQ(e.contexts().front(), "SQLSTATE HY000 from the ODBC data source DRIVER=" + odbc_test::sqliteOdbcDriver())
                << c.name;
        }
    }
    // Three statement errors in a row must leave the session open; none of them may close it as a
    // lost link.
    EXPECT_TRUE(conn->isOpen());
}

TEST_F(OdbcSqlite, NativeTextRunsStatementByStatement)
{
    // The driver takes one statement at a time; a trigger's body stays whole.
    const auto r = dbaccess::executeNative(*conn, "create temp table t (a); "
                                       "create temp trigger t_twice after insert on t when new.a < 2 begin insert into t values (new.a + 1); end; "
                                       "insert into t values (1); select count(*) from t");
    // The count is 2: inserting 1 fires the trigger, which inserts 2, and 2 fails new.a < 2, so it
    // stops. Splitting the text at every semicolon would cut the trigger body apart.
    EXPECT_EQ(r.rows.at(0).at(0).asInteger(), 2);
}

TEST_F(OdbcSqlite, TheClockOfTheSessionMoves)
{
    // An offset of 2.0 moves the session's sysdate two days ahead; days counts whole days, so the
    // tolerance 1/1440 is one minute.
    dbaccess::setClockOffset(*conn, 2.0);
    const double sysdate = conn->execute("select sysdate d from dual").rows.at(0).at(0).asDateTime().days;
    const auto now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local wall-clock time goes through the same at() conversion, so both sides are counted in
    // the same days.
    const double today = at(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec).days;
    EXPECT_NEAR(sysdate, today + 2.0, 1.0 / 1440);  // within a minute
}

TEST(OdbcSqliteConnecting, FailuresNameTheDataSourceNeverThePassword)
{
    REQUIRE_SQLITE_ODBC_DRIVER();
    const odbc_test::ScratchFile file;
    struct Case {
        std::string connection;
        const char* expected;  // in the error's description
    } cases[] = {
        {"odbc:DRIVER=/nonexistent/libnothing.so;Database=x.db;PWD=Sup3rSecret-42", "DRIVER=/nonexistent/libnothing.so"},
        {"odbc:Database=x.db;PWD=Sup3rSecret-42", "neither a DSN nor a DRIVER"},
        // Without the stand-in's extension the adapter's functions are missing.
        {odbc_test::odbcConnection(file.path, "orvex", false) + ";PWD=Sup3rSecret-42", "LoadExt="},
        {"odbc:DSN=PLANT;PWD={Sup3rSecret-42", "unterminated"},
    };
    // Each bad string must fail with a description that names the source or the fault, never
    // contains the password, and carries a SQLSTATE.
    for (const auto& c : cases) {
        try {
            dbaccess::Connection::open(c.connection);
            ADD_FAILURE() << c.connection << ": connected";
        } catch (const dbaccess::Error& e) {
            EXPECT_NE(e.describe().find(c.expected), std::string::npos) << e.describe();
            EXPECT_EQ(e.describe().find("Sup3rSecret"), std::string::npos) << e.describe();
            EXPECT_FALSE(e.sqlState().empty()) << e.describe();
        }
    }
    // Whoever shows the message alone still tells the SQLSTATE and the source.
    try {
        dbaccess::Connection::open("odbc:DRIVER=/nonexistent/libnothing.so;Database=x.db;PWD=Sup3rSecret-42");
        ADD_FAILURE() << "connected";
    } catch (const dbaccess::Error& e) {
        // what() alone must carry the SQLSTATE and the driver in parentheses, for callers that
        // show only the message.
        EXPECT_NE(std::string(e.what()).find("(SQLSTATE " + e.sqlState() + ", DRIVER=/nonexistent/libnothing.so)"),
                  std::string::npos)
            << e.what();
    }
    // The driver manager's message repeats the driver's path: a password that
    // happens to be part of it is masked (also one the mask itself contains).
    const std::pair<const char*, const char*> masked[] = {{"libnothing", "libnothing"}, {"*", "nothing*.so"}};
    // In the first pair the password equals part of the driver path. In the second the password is
    // "*", which the path and the *** mask also contain, so "nothing*.so" must not survive whole.
    for (const auto& [password, absent] : masked) {
        try {
            dbaccess::Connection::open(std::string("odbc:DRIVER=/nonexistent/libnothing*.so;PWD=") + password);
            ADD_FAILURE() << password << ": connected";
        } catch (const dbaccess::Error& e) {
            EXPECT_NE(e.databaseMessage().find("***"), std::string::npos) << e.databaseMessage();
            EXPECT_EQ(e.databaseMessage().find(absent), std::string::npos) << e.databaseMessage();
        }
    }
    // The C interface says the same, also without the password.
    EXPECT_EQ(dbaccess_open(cases[0].connection.c_str()), nullptr);
    EXPECT_EQ(std::string(dbaccess_last_error()).find("Sup3rSecret"), std::string::npos);
    EXPECT_FALSE(std::string(dbaccess_last_error()).empty());
}

TEST(OdbcSqliteLostConnection, ALinkCutInTheMiddleOfARequestGivesAnErrorNotACrash)
{
    REQUIRE_SQLITE_ODBC_DRIVER();
    auto conn = dbaccess::Connection::open(odbc_test::odbcConnection(odbc_test::demoPlantFile()));
    dbaccess::Database db("Data_Base");
    db.attach(conn.get());
    quarters::DataSets sets("Data_Base");
    quarters::RequestFilters filters;
    filters.dataInicial = at(2026, 11, 2);
    filters.dataFinal = at(2026, 11, 5);
    filters.dataBase = filters.dataBaseConsumo = at(2026, 11, 5);
    // The report query is opened and holds rows before the link is cut, so the check at the end
    // can show that they stay readable.
    sets.openRelatorio(filters);
    ASSERT_GT(sets.Q_Relatorio.recordCount(), 0);

    // The driver manager's link goes away under the engine, between two
    // statements of the request.
    SQLDisconnect(odbcOf(*conn).nativeHandle());
    try {
        sets.openResumo(filters);
        FAIL() << "the summary opened on a cut link";
    } catch (const dbaccess::ConnectionLost& e) {
        // In standard SQLSTATE values, class 08 means a connection exception.
        EXPECT_EQ(e.sqlState().substr(0, 2), "08") << e.what();
    }
    // After the cut is detected, the connection reports itself closed, and every later execute
    // must throw ConnectionLost.
    EXPECT_FALSE(conn->isOpen());
    EXPECT_GT(sets.Q_Relatorio.recordCount(), 0);  // what was read stays readable
    EXPECT_THROW(conn->execute("select 1 from dual"), dbaccess::ConnectionLost);

    // Through the C interface the host gets -1 and the message.
    auto* handle = reinterpret_cast<dbaccess_connection*>(conn.get());
    EXPECT_EQ(dbaccess_execute(handle, "select 1 from dual"), -1);
    EXPECT_NE(std::string(dbaccess_last_error()).find("ORA-03114"), std::string::npos) << dbaccess_last_error();
    // The connection is detached from Data_Base before it is closed, so the Database no longer
    // points at it when it goes.
    db.detach();
    conn->close();
}
