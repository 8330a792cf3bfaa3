#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/dbaccess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(CApi, OpenExecuteAndReadTheLastError)
{
    dbaccess_connection* c = dbaccess_open("sqlite::memory:;user=host");
    ASSERT_NE(c, nullptr);
    auto* conn = reinterpret_cast<dbaccess::Connection*>(c);
    dbaccess::executeNative(*conn, "CREATE TABLE \"ORVEX.ORVEX_SESSION\" (NAME VARCHAR2(100), C_VALUE VARCHAR2(4000), N_VALUE NUMBER)");

    const char* names[] = {"n", "c", "v"};
    const char* values[] = {"*BDE*LANGUAGE", "2", "1"};
    EXPECT_EQ(dbaccess_execute_text_params(c, "insert into orvex.orvex_session (name, c_value, n_value) values (:n, :c, :v)", 3,
                                           names, values),
              1);
    EXPECT_STREQ(dbaccess_last_error(), "");

    EXPECT_EQ(dbaccess_execute(c, "delete from orvex.missing"), -1);
    EXPECT_EQ(std::string(dbaccess_last_error()).substr(0, 9), "ORA-00942");
    dbaccess_close(c);
}

TEST(CApi, OpeningAMissingFileFailsWithoutCreatingIt)
{
    const char* path = "/tmp/est024-does-not-exist.db";
    std::remove(path);
    EXPECT_EQ(dbaccess_open((std::string("sqlite:") + path).c_str()), nullptr);
    EXPECT_NE(std::string(dbaccess_last_error()), "");
    EXPECT_EQ(std::fopen(path, "r"), nullptr);
}

TEST(CApi, PasswordsNeverReachTheErrorText)
{
    EXPECT_EQ(dbaccess_open("sqlite:/nonexistent/dir/x.db;user=a;password=S3cretPw"), nullptr);
    EXPECT_EQ(std::string(dbaccess_last_error()).find("S3cretPw"), std::string::npos);
}
