// A request over ODBC runs on one session, and a cancel stops its statement
// in the driver.

#include "OdbcFixture.h"

#include "dbaccess/Cancel.h"
#include "dbaccess/Database.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/OpenTogether.h"
#include "dbaccess/Query.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class OdbcCancel : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SQLITE_ODBC_DRIVER();
        dbaccess::executeNative(*dbaccess::Connection::open(odbc_test::embeddedConnection(scratch.path)),
                                R"(CREATE TABLE "ORVEX.NUMERO" (N NUMBER);
                WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 1000)
                INSERT INTO "ORVEX.NUMERO" SELECT n FROM s;)");
        connection = dbaccess::Connection::open(odbc_test::odbcConnection(scratch.path));
        database.attach(connection.get());
        count.sql().setText("SELECT COUNT(*) TOTAL FROM ORVEX.NUMERO");
        // Four copies joined: hours of work, which only a cancel ends.
        endless.setName("Q_Endless");
        endless.sql().setText("SELECT COUNT(*) TOTAL FROM ORVEX.NUMERO A, ORVEX.NUMERO B, ORVEX.NUMERO C, ORVEX.NUMERO D");
    }

    odbc_test::ScratchFile scratch;
    std::unique_ptr<dbaccess::Connection> connection;
    dbaccess::Database database{"Data_Base"};
    dbaccess::Query count, endless;
};

} // namespace

TEST_F(OdbcCancel, TheDriverStopsACancelledStatementAndTheSessionWorksOn)
{
    dbaccess::CancelToken cancel;
    dbaccess::OpenOptions options;
    options.cancel = &cancel;
    int waits = 0;
    options.waitInterval = std::chrono::milliseconds(5);
    options.whileWaiting = [&] {
        if (++waits == 10)
            cancel.cancel();
    };
    EXPECT_THROW(dbaccess::openTogether({&count, &endless}, options), dbaccess::Cancelled);
    EXPECT_FALSE(count.isActive());
    EXPECT_FALSE(endless.isActive());

    EXPECT_EQ(dbaccess::openTogether({&count}), 1);
    EXPECT_EQ(count.fieldByName("TOTAL").asInteger(), 1000);
}

TEST_F(OdbcCancel, QueriesTogetherRunOneAfterTheOtherOnTheOneSession)
{
    dbaccess::Query max;
    max.sql().setText("SELECT MAX(N) MAIOR FROM ORVEX.NUMERO");
    EXPECT_EQ(dbaccess::openTogether({&count, &max}), 1) << "a second session would be a second login";
    EXPECT_EQ(count.fieldByName("TOTAL").asInteger(), 1000);
    EXPECT_EQ(max.fieldByName("MAIOR").asInteger(), 1000);
}
