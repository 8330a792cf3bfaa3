// The path an Oracle server gets: statements unchanged but for their markers,
// values bound as ODBC types (dates as timestamps) and fields typed by the
// driver's column descriptions. No Oracle server here: the SQLite ODBC driver
// answers, the dialect chosen by the engine's dialect= attribute.

#include "OdbcFixture.h"
#include "OracleOdbcConnection.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"

#include <gtest/gtest.h>

using dbaccess::FieldType;
using dbaccess::Value;

namespace {

class OdbcOraclePath : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SQLITE_ODBC_DRIVER();
        const std::string path = dir.filePath(QStringLiteral("plain.db")).toStdString();
        conn = dbaccess::Connection::open("odbc:DRIVER=" + odbc_test::sqliteOdbcDriver() + ";Database=" + path
                                          + ";dialect=oracle;UID=scott");
        dbaccess::executeNative(*conn, "create table t (id integer, d timestamp, n double, s varchar(20000), b blob)");
    }
    QTemporaryDir dir;
    std::unique_ptr<dbaccess::Connection> conn;
};

} // namespace

TEST_F(OdbcOraclePath, TheChosenDialectSendsStatementsUnchanged)
{
    EXPECT_NE(dynamic_cast<dbaccess::odbc::OracleOdbcConnection*>(conn.get()), nullptr) << "the pass-through path";
    EXPECT_EQ(conn->user(), "SCOTT");  // the driver names no user: the connection string's
    // SQLite's own text, which the adapter would refuse: it went through as written.
    const auto r = conn->execute("select :Valor * 10 + :VALOR as x, typeof(:valor) as t", {{"VALOR", Value::fromFloat(2.5)}});
    EXPECT_EQ(r.rows.at(0).at(0), Value::fromFloat(27.5));
    EXPECT_EQ(r.rows.at(0).at(1), Value::fromText("real"));
}

TEST_F(OdbcOraclePath, ValuesRoundTripAsTheServerTypesThem)
{
    std::string longText(9000, 'x');
    longText += "ção";
    dbaccess::Blob bytes(6000, 0);
    bytes[1] = 0xFF;
    const dbaccess::DateTime when = dbaccess::toDateTime({2026, 11, 3, 14, 30, 15, 250});
    conn->execute("insert into t (id, d, n, s, b) values (:id, :d, :n, :s, :b)",
                  {{"id", Value::fromInteger(7)},
                   {"d", Value::fromDateTime(when)},
                   {"n", Value::fromFloat(-1234.5)},
                   {"s", Value::fromText(longText)},
                   {"b", Value::fromBlob(bytes)}});
    const auto r = conn->execute("select id, d, n, s, b from t");
    ASSERT_EQ(r.rows.size(), 1u);
    const std::vector<FieldType> types = {FieldType::Float, FieldType::DateTime, FieldType::Float, FieldType::Text, FieldType::Blob};
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(r.columns[i].type, types[i]) << r.columns[i].name;
    EXPECT_EQ(r.rows[0][0], Value::fromFloat(7));  // integers are floating-point fields
    EXPECT_EQ(r.rows[0][1], Value::fromDateTime(when));
    EXPECT_EQ(r.rows[0][2], Value::fromFloat(-1234.5));
    EXPECT_EQ(r.rows[0][3], Value::fromText(longText));
    EXPECT_EQ(r.rows[0][4], Value::fromBlob(bytes));
}

TEST_F(OdbcOraclePath, OnlyDmlCountsRows)
{
    struct Case {
        const char* sql;
        long long rows;
    } cases[] = {
        {"insert into t (id) values (1)", 1},
        {"update t set n = 2 where id = 99", 0},
        {"update t set n = 2", 1},
        {"select id from t", -1},
        {"create index t_id on t (id)", 0},
        {"  -- comment\n  delete from t", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conn->execute(c.sql).rowsAffected, c.rows) << c.sql;
}

TEST_F(OdbcOraclePath, TheDriversMessageIsKeptAndAMissingBindingIsRefused)
{
    try {
        conn->execute("select * from nao_existe");
        FAIL() << "no error";
    } catch (const dbaccess::Error& e) {
        // The server's words, without the driver manager's tags.
        EXPECT_EQ(std::string(e.what()), "no such table: nao_existe (1)");
        EXPECT_EQ(e.sqlState(), "HY000");
    }
    try {
        conn->execute("select :a + :b", {{"a", Value::fromFloat(1)}});
        FAIL() << "no error";
    } catch (const dbaccess::Error& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-01008: not all variables bound (B)");
        EXPECT_EQ(e.sqlState(), "07002");
    }
    EXPECT_THROW(dbaccess::setClockOffset(*conn, 1), dbaccess::Error);  // a real server's clock stays where it is
}
