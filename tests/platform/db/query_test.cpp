/*
 * Tests Query and Database against an in-memory SQLite session attached as "Data_Base", where a
 * Query made without a database name runs. A query's text, parameters and results are followed
 * through open, execSql, cursor movement and field reads. Database parameter lists, the
 * afterConnect hook on login, reader sessions on a file and opening on rows fetched elsewhere are
 * covered too.
 */
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/Query.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace dbaccess;

namespace {

// One in-memory database with a small table, attached to "Data_Base".
class QueryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = Connection::open("sqlite::memory:;user=tester");
        // DATA holds julianday values, so the DATE column reads back as DateTime; row 3 is null in
        // every column but ID.
        dbaccess::executeNative(*conn, R"(CREATE TABLE "ORVEX.ITEM" (ID NUMBER, NOME VARCHAR2(40), DATA DATE, FOTO BLOB);
            INSERT INTO "ORVEX.ITEM" VALUES (1, 'um', julianday('2026-11-02'), NULL);
            INSERT INTO "ORVEX.ITEM" VALUES (2, 'dois', julianday('2026-11-03 06:00:00'), x'424d');
            INSERT INTO "ORVEX.ITEM" VALUES (3, NULL, NULL, NULL);)");
        db.attach(conn.get());
    }

    std::unique_ptr<Connection> conn;
    Database db{"Data_Base"};
};

} // namespace

TEST_F(QueryFixture, FieldsByNameWithTheirTypes)
{
    // "data_base" finds the database registered as "Data_Base".
    Query q("data_base");  // the database name compares without regard to case
    q.sql().setText("select id, nome, data, foto from orvex.item order by id");
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("ID").type(), FieldType::Float);
    EXPECT_EQ(q.fieldByName("nome").type(), FieldType::Text);
    EXPECT_EQ(q.fieldByName("Data").type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("FOTO").type(), FieldType::Blob);
    EXPECT_EQ(q.fieldByName("DATA").asDateTime(), toDateTime({2026, 11, 2}));
    EXPECT_THROW(q.fieldByName("MISSING"), Error);
    q.next();
    EXPECT_EQ(q.fieldByName("DATA").asDateTime(), toDateTime({2026, 11, 3, 6}));
    EXPECT_EQ(q.fieldByName("FOTO").asBlob(), (Blob{'B', 'M'}));
    q.next();
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
    EXPECT_FALSE(q.eof());
    q.next();
    EXPECT_TRUE(q.eof());
    // Moving past the last row sets eof, but the values read are still those of row 3.
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);  // the last row stays current
}

TEST_F(QueryFixture, CursorMovesLikeTheWindowsExpect)
{
    Query q;
    q.sql().setText("select id from orvex.item order by id");
    q.open();
    EXPECT_TRUE(q.bof());
    // last() sets eof at once, and prior() from the first row sets bof while staying on row 1.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    q.prior();
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    q.first();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
}

TEST_F(QueryFixture, OneBindingServesEveryOccurrenceInAnyCase)
{
    Query q;
    // The three spellings are one parameter; bound to 1 they test id = 1, 2 or 6, which matches 2
    // rows.
    q.sql().setLines({"select id from orvex.item", "where id = :Codigo or id = :CODIGO + 1 or id = :codigo + 5"});
    ASSERT_EQ(q.paramCount(), 1);
    q.paramByName("codigo").setFloat(1);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_THROW(q.paramByName("other"), Error);
}

TEST_F(QueryFixture, ChangingTheTextClosesTheQueryAndKeepsBindingsOfNamesThatRemain)
{
    Query q;
    q.sql().setText("select id from orvex.item where id >= :a");
    q.paramByName("A").setFloat(2);
    q.open();
    EXPECT_TRUE(q.isActive());
    // Adding a line closes the query; A keeps its binding of 2, so id >= 2 and id <= 2 gives 1
    // row.
    q.sql().add("and id <= :b");
    EXPECT_FALSE(q.isActive());
    q.paramByName("B").setFloat(2);
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(QueryFixture, EmptyTextBindsNull)
{
    Query q;
    q.sql().setText("select count(*) n from orvex.item where nome is null and :p is null");
    // The empty text binds as null, so ":p is null" holds and only row 3, whose NOME is null, is
    // counted.
    q.paramByName("p").setText("");
    q.open();
    EXPECT_EQ(q.fieldByName("N").asInteger(), 1);
}

TEST_F(QueryFixture, DatesBoundAndReadAsTheModulesDateTime)
{
    Query q;
    q.sql().setText("select id from orvex.item where data between :d1 and :d2");
    q.paramByName("d1").setDateTime(toDateTime({2026, 11, 2}));
    q.paramByName("d2").setDateTime(toDateTime({2026, 11, 3}));
    q.open();
    // 2026-11-03 06:00 lies after the whole day 2026-11-03 00:00.
    EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(QueryFixture, UnboundParameterIsAnError)
{
    Query q;
    q.sql().setText("select id from orvex.item where id = :nobody");
    // A parameter with no binding makes open throw and leaves the query closed.
    EXPECT_THROW(q.open(), Error);
    EXPECT_FALSE(q.isActive());
}

TEST_F(QueryFixture, DatabaseErrorsSpeakOracle)
{
    Query q;
    q.sql().setText("select * from orvex.nothing");
    try {
        q.open();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 9), "ORA-00942");
    }
}

TEST_F(QueryFixture, ExecSqlCountsChangedRows)
{
    Query q;
    // delete without FROM is the dialect's form; n = 1 removes ids 2 and 3.
    q.sql().setText("delete orvex.item where id > :n");
    q.paramByName("n").setFloat(1);
    q.execSql();
    EXPECT_EQ(q.rowsAffected(), 2);
}

TEST_F(QueryFixture, CloseDataSetsClosesEveryOpenQuery)
{
    Query a, b;
    a.sql().setText("select id from orvex.item");
    b.sql().setText("select nome from orvex.item");
    a.open();
    b.open();
    // closeDataSets reaches queries that were built without a database name.
    db.closeDataSets();
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
}

TEST(DatabaseParams, FirstMatchingLineWinsWithoutRegardToCase)
{
    Database db("Other_Base");
    db.setParamsText("LANGUAGE=3\r\nlanguage=2\r\nUSER NAME=ORVEX\r\n");
    // The three lines are all kept, but a lookup returns the first matching key, so Language reads
    // 3; a missing key tests false.
    EXPECT_EQ(db.params().size(), 3u);
    EXPECT_EQ(db.paramValue("Language"), "3");
    EXPECT_EQ(db.paramValue("user name"), "ORVEX");
    EXPECT_FALSE(db.paramValue("PASSWORD"));
}

TEST(DatabaseParams, ListCannotChangeWhileAttached)
{
    auto conn = Connection::open("sqlite::memory:");
    Database db("Third_Base");
    db.attach(conn.get());
    // The parameter list is rejected while a connection is attached and accepted again after
    // detach.
    EXPECT_THROW(db.setParams({"A=1"}), Error);
    db.detach();
    EXPECT_NO_THROW(db.setParams({"A=1"}));
}

TEST(DatabaseLogin, AfterConnectRunsOnlyOnAnOwnLoginAndItsFailureKeepsTheConnection)
{
    Database db("Login_Base");
    db.setParams({"SERVER NAME=sqlite::memory:", "USER NAME=orvex"});
    int calls = 0;
    db.afterConnect = [&](Database&) {
        ++calls;
        throw Error("ORA-01979: missing or invalid password for role 'ORVEX_USER'");
    };
    // afterConnect runs once on db.open. Its exception reaches the caller, but the connection
    // stays up with the user upper-cased to ORVEX.
    EXPECT_THROW(db.open(), Error);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db.isConnected());
    EXPECT_EQ(db.connection().user(), "ORVEX");

    auto host = Connection::open("sqlite::memory:");
    Database attached("Attached_Base");
    attached.afterConnect = [&](Database&) { ++calls; };
    // A connection that is only attached is not a login, so afterConnect is not called and calls
    // stays 1.
    attached.attach(host.get());
    attached.connection();
    EXPECT_EQ(calls, 1);
}

namespace {

// A database file of the fixture's table, removed at the end.
struct FileDatabase {
    std::string path = ::testing::TempDir() + "reader_" + std::to_string(::getpid()) + ".db";
    FileDatabase() { std::remove(path.c_str()); }
    ~FileDatabase() { std::remove(path.c_str()); }
};

} // namespace

TEST_F(QueryFixture, AReaderIsAnotherSessionOfTheSameFileOnly)
{
    // An in-memory session has no reader, since no other session can see its data.
    EXPECT_EQ(conn->openReader(), nullptr) << "in memory: no other session sees it";

    FileDatabase file;
    dbaccess::executeNative(*conn, "VACUUM INTO '" + file.path + "'");
    auto onFile = Connection::open("sqlite:" + file.path + ";user=tester");
    // The clock offset of -400 days must be carried over to the reader, which is why the year read
    // on both sessions must match.
    dbaccess::setClockOffset(*onFile, -400);
    const std::unique_ptr<Connection> reader = onFile->openReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->user(), "TESTER");
    const std::string year = "SELECT TO_CHAR(SYSDATE, 'YYYY') Y FROM DUAL";
    EXPECT_EQ(reader->execute(year).rows, onFile->execute(year).rows) << "the same clock";
    EXPECT_EQ(reader->execute("SELECT COUNT(*) N FROM ORVEX.ITEM").rows[0][0].asFloat(), 3);

    // Changes not yet committed are this session's own: no reader then.
    dbaccess::executeNative(*onFile, "BEGIN");
    dbaccess::executeNative(*onFile, R"(DELETE FROM "ORVEX.ITEM")");
    // Uncommitted changes or a temp table of this session mean a reader could see other rows, so
    // openReader returns null then.
    EXPECT_EQ(onFile->openReader(), nullptr);
    dbaccess::executeNative(*onFile, "ROLLBACK");
    EXPECT_NE(onFile->openReader(), nullptr);

    // Nor with a table of this session's own that a statement could read.
    dbaccess::executeNative(*onFile, R"(CREATE TEMP TABLE "ORVEX.PROPRIA" (ID NUMBER))");
    EXPECT_EQ(onFile->openReader(), nullptr);
}

TEST_F(QueryFixture, OpensOnRowsFetchedElsewhereAsOpenWould)
{
    Query q;
    q.sql().setText("SELECT ID, NOME FROM ORVEX.ITEM WHERE ID >= :ID ORDER BY ID");
    q.paramByName("ID").setFloat(2);
    const Query::Statement s = q.statement();
    // statement() gives the text and bindings that open would use, so rows fetched with them
    // elsewhere open the query the same way.
    q.openWith(conn->execute(s.sql, s.params));
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "dois");
    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
}
