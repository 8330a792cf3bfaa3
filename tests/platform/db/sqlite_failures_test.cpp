// Failures of the embedded database say what happened in the words of the
// suite's database, and leave the session usable for what still works.

#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace dbaccess;

namespace {

struct FailureCase {
    const char* name;
    const char* sessionSetup;  // in SQLite's own language, after opening
    const char* uriOptions;    // appended to the file's URI
    const char* expected;      // the message's start
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SqliteWriteFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override
    {
        std::remove(path.c_str());
        auto creator = Connection::open("sqlite:" + path + ";create=1");
        executeNative(*creator, R"(CREATE TABLE "ORVEX.NOTA" (ID NUMBER, TEXTO VARCHAR2(4000));
            INSERT INTO "ORVEX.NOTA" VALUES (1, 'um'), (2, 'dois'), (3, 'tres');)");
    }
    void TearDown() override { std::remove(path.c_str()); }

    std::string path = ::testing::TempDir() + "failures_" + std::to_string(::getpid()) + ".db";
};

} // namespace

TEST_P(SqliteWriteFailure, SaysWhatHappenedAndTheSessionStillReads)
{
    const FailureCase& c = GetParam();
    auto conn = Connection::open("sqlite:file:" + path + c.uriOptions + ";user=teste");
    executeNative(*conn, c.sessionSetup);
    try {
        conn->execute("INSERT INTO ORVEX.NOTA (ID, TEXTO) SELECT ID + 1, RPAD('x', 4000, 'x') FROM ORVEX.NOTA");
        FAIL() << "the change went through";
    } catch (const ConnectionLost& e) {
        FAIL() << "reported as a lost connection: " << e.what();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
    EXPECT_TRUE(conn->isOpen());
    EXPECT_EQ(conn->execute("SELECT COUNT(*) N FROM ORVEX.NOTA").rows.at(0).at(0).asFloat(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Sqlite, SqliteWriteFailure,
    ::testing::Values(FailureCase{"ReadOnlyFile", "SELECT 1", "?mode=ro", "ORA-16000: database open for read-only access"},
                      FailureCase{"ReadOnlySession", "PRAGMA query_only = ON", "", "ORA-16000: database open for read-only access"},
                      // The file may not grow past the pages it has (a
                      // smaller limit is raised to them): what a full disk
                      // does to it. Three rows of 4000 characters need more.
                      FailureCase{"FileCannotGrow", "PRAGMA max_page_count = 1", "", "ORA-01653: unable to extend table"}),
    [](const auto& info) { return std::string(info.param.name); });
