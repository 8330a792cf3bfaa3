// Several queries of one request opened together, and stopping a request's
// statements while they run.

#include "dbaccess/Cancel.h"
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/OpenTogether.h"
#include "dbaccess/Query.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

using namespace dbaccess;

namespace {

// 1,000 numbers in a database file, attached to "Data_Base". Four copies of
// the table joined give a statement that would run for hours: only a cancel
// ends it.
class OpenTogetherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removes any file left under this process id before creating the table, so it always
        // starts with exactly 1,000 rows.
        std::remove(path.c_str());
        auto creator = Connection::open("sqlite:" + path + ";create=1");
        dbaccess::executeNative(*creator, R"(CREATE TABLE "ORVEX.NUMERO" (N NUMBER);
            WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000)
            INSERT INTO "ORVEX.NUMERO" SELECT n FROM s;)");
        // The creating session is closed before the test's session opens with user=tester.
        creator.reset();
        conn = Connection::open("sqlite:" + path + ";user=tester");
        db.attach(conn.get());
        small.setName("Q_Small");
        // With LIMITE bound to 3, Q_Small returns rows 1, 2 and 3 in order.
        small.sql().setText("SELECT N FROM ORVEX.NUMERO WHERE N <= :LIMITE ORDER BY N");
        small.paramByName("LIMITE").setFloat(3);
        count.setName("Q_Count");
        count.sql().setText("SELECT COUNT(*) TOTAL FROM ORVEX.NUMERO");
        endless.setName("Q_Endless");
        // Four copies joined give 1000^4 = 10^12 rows to count.
        endless.sql().setText("SELECT COUNT(*) TOTAL FROM ORVEX.NUMERO A, ORVEX.NUMERO B, ORVEX.NUMERO C, ORVEX.NUMERO D");
        broken.setName("Q_Broken");
        broken.sql().setText("SELECT * FROM ORVEX.NADA");
    }
    void TearDown() override
    {
        db.close();
        conn.reset();
        std::remove(path.c_str());
    }

    // The process id in the name keeps parallel test processes on separate files.
    std::string path = ::testing::TempDir() + "together_" + std::to_string(::getpid()) + ".db";
    std::unique_ptr<Connection> conn;
    Database db{"Data_Base"};
    Query small, count, endless, broken;
};

// Joins the error's contexts, each followed by ";": one context x gives "x;" and none gives an
// empty string.
std::string contextsOf(const Error& e)
{
    std::string all;
    for (const std::string& c : e.contexts())
        all += c + ";";
    return all;
}

} // namespace

TEST_F(OpenTogetherTest, GivesTheRowsOfOneAfterTheOtherOnTwoSessions)
{
    // The return value is 2 with both queries closed, 1 when only count was closed, and 0 when
    // both were already active.
    EXPECT_EQ(openTogether({&small, &count}), 2);
    ASSERT_TRUE(small.isActive());
    ASSERT_TRUE(count.isActive());
    EXPECT_EQ(small.recordCount(), 3);
    EXPECT_EQ(small.recNo(), 0);
    EXPECT_EQ(count.fieldByName("TOTAL").asInteger(), 1000);

    // An active query is left as it is, as open() leaves it.
    count.close();
    EXPECT_EQ(openTogether({&small, &count}), 1);
    EXPECT_EQ(small.recordCount(), 3);
    EXPECT_EQ(openTogether({&small, &count}), 0);
}

TEST_F(OpenTogetherTest, FurtherSessionsOnlyWhereTheyWouldSeeWhatThisOneSees)
{
    struct Case {
        const char* name;
        std::function<void(Connection&)> before;
        int sessions;
    };
    const Case cases[] = {
        {"a database file", [](Connection&) {}, 2},
        {"changes not yet committed", [](Connection& c) { dbaccess::executeNative(c, "BEGIN; DELETE FROM \"ORVEX.NUMERO\" WHERE N > 500"); }, 1},
        {"a temporary table", [](Connection& c) { dbaccess::executeNative(c, "CREATE TEMP TABLE \"ORVEX.PROPRIA\" (ID NUMBER)"); }, 1},
        {"an attached database", [](Connection& c) { dbaccess::executeNative(c, "ATTACH ':memory:' AS outra"); }, 1},
    };
    // Each case opens its own session on the file and changes it first; a second session is used
    // only where it would see the same data.
    for (const Case& c : cases) {
        auto session = Connection::open("sqlite:" + path + ";user=tester");
        Database own("Own_Base");
        own.attach(session.get());
        Query a("Own_Base"), b("Own_Base");
        a.sql().setText("SELECT COUNT(*) TOTAL FROM ORVEX.NUMERO");
        b.sql().setText("SELECT MAX(N) MAIOR FROM ORVEX.NUMERO");
        c.before(*session);
        EXPECT_EQ(openTogether({&a, &b}), c.sessions) << c.name;
        // Whichever session ran it, each statement saw this session's rows.
        const std::int64_t total = a.fieldByName("TOTAL").asInteger();
        // The numbers run 1..N with no gaps, so COUNT equals MAX. After the uncommitted delete
        // both are 500; a session that missed the delete would give 1000 for one of them.
        EXPECT_EQ(total, b.fieldByName("MAIOR").asInteger()) << c.name;
    }

    auto memory = Connection::open("sqlite::memory:");
    Database inMemory("Memory_Base");
    inMemory.attach(memory.get());
    Query a("Memory_Base"), b("Memory_Base");
    a.sql().setText("SELECT 1 X FROM DUAL");
    b.sql().setText("SELECT 2 X FROM DUAL");
    EXPECT_EQ(openTogether({&a, &b}), 1) << "in memory: no other session sees it";
    EXPECT_EQ(openTogether({&small}), 1) << "one query needs one session";
}

TEST_F(OpenTogetherTest, AFailureIsThatOfTheFirstFailingQueryAndTheOnesBeforeItOpen)
{
    try {
        // small opens, broken fails, and count after it must stay closed.
        openTogether({&small, &broken, &count});
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 9), "ORA-00942") << "the database's text stays as it is";
        EXPECT_EQ(contextsOf(e), "while opening Q_Broken;");
        EXPECT_NE(e.describe().find("while opening Q_Broken"), std::string::npos);
    }
    EXPECT_TRUE(small.isActive());
    EXPECT_FALSE(broken.isActive());
    EXPECT_FALSE(count.isActive()) << "after the failure, as if it never ran";

    // A query naming a database that is not attached fails with the same "while opening" context.
    Query unknown("No_Such_Base");
    unknown.setName("Q_Unknown");
    unknown.sql().setText("SELECT 1 X FROM DUAL");
    try {
        openTogether({&unknown});
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(contextsOf(e), "while opening Q_Unknown;");
    }
}

TEST_F(OpenTogetherTest, OpenAndExecSqlNameTheQueryInTheirErrors)
{
    try {
        broken.open();
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(contextsOf(e), "while opening Q_Broken;");
    }
    Query nameless;
    nameless.sql().setText("DELETE FROM ORVEX.NADA");
    try {
        nameless.execSql();
        FAIL() << "no failure";
    } catch (const Error& e) {
        // A query without a name adds no context; once named, execSql adds "while executing" with
        // the name.
        EXPECT_TRUE(e.contexts().empty());
    }
    nameless.setName("Q_Apaga");
    try {
        nameless.execSql();
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(contextsOf(e), "while executing Q_Apaga;");
    }
}

TEST_F(OpenTogetherTest, ACancelFromTheWaitingThreadStopsTheStatementsAndOpensNothing)
{
    CancelToken cancel;
    const std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    OpenOptions options;
    options.cancel = &cancel;
    options.waitInterval = std::chrono::milliseconds(5);
    // whileWaiting runs on the calling thread, once per waitInterval, while the statements run;
    // the token is cancelled on the third call.
    options.whileWaiting = [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        if (++calls == 3)
            cancel.cancel();  // the Cancel button, on the GUI thread
    };
    EXPECT_THROW(openTogether({&count, &endless}, options), Cancelled);
    EXPECT_GE(calls, 3);
    // count finished long before the cancel, yet it is not opened: a cancelled request leaves
    // every query closed.
    EXPECT_FALSE(count.isActive()) << "a cancelled request opens nothing, even what had finished";
    EXPECT_FALSE(endless.isActive());

    // The sessions work on for the next request.
    EXPECT_EQ(openTogether({&small, &count}), 2);
    EXPECT_EQ(count.fieldByName("TOTAL").asInteger(), 1000);
}

TEST_F(OpenTogetherTest, ACancelFromAnotherThreadStopsTheStatementOfTheCallingThread)
{
    CancelToken cancel;
    OpenOptions options;
    options.cancel = &cancel;
    // The jthread cancels after 50 ms and is joined when it leaves scope, after the open has
    // thrown.
    std::jthread button([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.cancel();
    });
    EXPECT_THROW(openTogether({&endless, &count}, options), Cancelled);
    EXPECT_FALSE(endless.isActive());
}

TEST_F(OpenTogetherTest, ACancelledTokenRunsNothingMore)
{
    CancelToken cancel;
    cancel.cancel();
    OpenOptions options;
    options.cancel = &cancel;
    EXPECT_THROW(openTogether({&small}, options), Cancelled);
    EXPECT_FALSE(small.isActive());
    // A token that is already cancelled makes the CancelScope constructor throw, so no statement
    // starts under it.
    EXPECT_THROW((CancelScope{cancel, *conn}), Cancelled);
}

TEST_F(OpenTogetherTest, AFailureWhileWaitingStopsTheStatementsAndIsThrown)
{
    OpenOptions options;
    options.whileWaiting = [] { throw std::runtime_error("the window went away"); };
    // The exception from whileWaiting stops the running statements and reaches the caller
    // unchanged, with both queries closed.
    EXPECT_THROW(openTogether({&endless, &count}, options), std::runtime_error);
    EXPECT_FALSE(endless.isActive());
    EXPECT_FALSE(count.isActive());
}

TEST_F(OpenTogetherTest, AScopeStopsEveryStatementOfTheSessionUntilItEnds)
{
    CancelToken cancel;
    {
        const CancelScope scope(cancel, *conn);
        std::jthread button([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancel.cancel();
        });
        EXPECT_THROW(endless.open(), Cancelled);
        try {
            // Once the token is cancelled, every statement on this session inside the scope throws
            // Cancelled, including one started after the cancel.
            count.open();
            FAIL() << "a statement after the cancel ran";
        } catch (const Cancelled& e) {
            EXPECT_EQ(std::string(e.what()), "ORA-01013: user requested cancel of current operation");
            EXPECT_EQ(contextsOf(e), "while opening Q_Count;");
        }
    }
    // After the scope ends, the same session runs statements again.
    count.open();
    EXPECT_EQ(count.fieldByName("TOTAL").asInteger(), 1000);
}
