// The ODBC backend's pieces that need no driver: the connection string,
// markers for parameters, the routine list an extension hands over, and wide
// text.

#include "Cells.h"
#include "ConnectionString.h"
#include "Placeholders.h"

#include "dbaccess/Error.h"
#include "dbaccess/odbc/SqliteServerFunctions.h"

#include <gtest/gtest.h>

using namespace dbaccess::odbc;

TEST(OdbcConnectionString, AttributesAsTheDriverManagerReadsThem)
{
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"DSN=PLANT;UID=orvex;PWD=s3cret", "PWD", "s3cret"},
        {"DRIVER={Oracle 19 ODBC driver};DBQ=//db01:1521/ORVEX", "DRIVER", "Oracle 19 ODBC driver"},
        {"DRIVER={Oracle 19 ODBC driver};DBQ=//db01:1521/ORVEX", "dbq", "//db01:1521/ORVEX"},
        {"DSN=PLANT;PWD={a;b}}c}", "PWD", "a;b}c"},
        {"DSN = PLANT ; password = x y ;", "PWD", "x y"},
        {"DSN=PLANT;UID=ADMIN;user=orvex", "UID", "orvex"},  // the login's user, appended, wins
        {"DSN=PLANT;;Database=/srv/a=b.db", "Database", "/srv/a=b.db"},
    };
    for (const Case& c : cases) {
        const ConnectionString cs = ConnectionString::parse(c.text);
        EXPECT_EQ(cs.value(c.key).value_or("(missing)"), c.value) << c.text;
    }
}

TEST(OdbcConnectionString, MalformedStringsAreRefused)
{
    for (const char* text : {"DSN=PLANT;PWD={abc", "DSN=PLANT;PWD={a}b", "=x", "DSN=PLANT;garbage"})
        EXPECT_THROW(ConnectionString::parse(text), dbaccess::Error) << text;
}

TEST(OdbcConnectionString, NoValueAddsAnAttributeAndNoMessageNamesThePassword)
{
    // A password that looks like more attributes stays one value on its way
    // to the driver manager.
    const ConnectionString cs = ConnectionString::parse("DSN=PLANT;UID=orvex;PWD={x;DSN=OTHER;UID=sys}");
    const ConnectionString again = ConnectionString::parse(cs.toOdbc());
    EXPECT_EQ(again.value("DSN"), "PLANT");
    EXPECT_EQ(again.value("UID"), "orvex");
    EXPECT_EQ(again.value("PWD"), "x;DSN=OTHER;UID=sys");
    EXPECT_EQ(cs.describe(), "DSN=PLANT");
    EXPECT_EQ(ConnectionString::parse("DRIVER=/usr/lib/odbc/x.so;PWD=y").describe(), "DRIVER=/usr/lib/odbc/x.so");

    ConnectionString engineKeys = ConnectionString::parse("DSN=PLANT;dialect=oracle");
    EXPECT_EQ(engineKeys.take("DIALECT"), "oracle");
    EXPECT_EQ(engineKeys.toOdbc(), "DSN=PLANT");
}

TEST(OdbcMarkers, NamedParametersBecomeOneMarkerPerOccurrence)
{
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<std::string> names;
    } cases[] = {
        {"select :Valor * 10 + :VALOR from dual", "select ? * 10 + ? from dual", {"Valor", "VALOR"}},
        {"select ':x', \":y\" from t -- :z\nwhere a = :a", "select ':x', \":y\" from t -- :z\nwhere a = ?", {"a"}},
        {"begin x := :v; end;", "begin x := ?; end;", {"v"}},
        {"/* :c */ select :1 from dual", "/* :c */ select ? from dual", {"1"}},
        {"select 'it''s :no' from dual", "select 'it''s :no' from dual", {}},
    };
    for (const Case& c : cases) {
        const auto p = positionalFromNamed(c.sql);
        EXPECT_EQ(p.sql, c.expected) << c.sql;
        EXPECT_EQ(p.sources, c.names) << c.sql;
    }
}

TEST(OdbcMarkers, NumberedSqliteMarkersBecomePlainOnesInOrder)
{
    struct Case {
        const char* sql;
        const char* expected;
        std::vector<int> numbers;
    } cases[] = {
        {"select ?1 + ?2, ?1", "select ? + ?, ?", {1, 2, 1}},
        {"select '?1', \"?2\", [?3], ?4", "select '?1', \"?2\", [?3], ?", {4}},
        {"select ?, ?5, ?", "select ?, ?, ?", {1, 5, 6}},
        {"-- ?1\nselect /* ?2 */ ?3", "-- ?1\nselect /* ?2 */ ?", {3}},
        {"select 'a''?1' || ?12", "select 'a''?1' || ?", {12}},
    };
    for (const Case& c : cases) {
        const auto p = positionalFromNumbered(c.sql);
        EXPECT_EQ(p.sql, c.expected) << c.sql;
        EXPECT_EQ(p.sources, c.numbers) << c.sql;
    }
}

TEST(OdbcSqliteServerFunctions, RoutineLinesRoundTripAndBadLinesAreIgnored)
{
    const dbaccess::RoutineInfo function{"orvex_pkg_orvex_get_empresa", dbaccess::SqlType::Number, false, 0, 0};
    const dbaccess::RoutineInfo procedure{"orvex_pkg_orvex_set_empresa", dbaccess::SqlType::Unknown, true, 1, 1};
    for (const auto& [name, info] : {std::pair{"ORVEX.PKG_ORVEX.GET_EMPRESA", function}, std::pair{"ORVEX.PKG_ORVEX.SET_EMPRESA", procedure}}) {
        const auto parsed = parseRoutineLine(formatRoutineLine(name, info));
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(parsed->qualifiedName, name);
        EXPECT_EQ(parsed->info.sqliteName, info.sqliteName);
        EXPECT_EQ(parsed->info.resultType, info.resultType);
        EXPECT_EQ(parsed->info.isProcedure, info.isProcedure);
        EXPECT_EQ(parsed->info.minArgs, info.minArgs);
        EXPECT_EQ(parsed->info.maxArgs, info.maxArgs);
    }
    for (const char* bad : {"A\tb\t9\t0\t0\t0", "A\tb\t1\t0\t0", "A\tb\t1\t2\t0\t0", "\tb\t1\t0\t0\t0", "A\tb\t1\t0\t0\t0\tx", ""})
        EXPECT_FALSE(parseRoutineLine(bad)) << bad;
}

TEST(OdbcWideText, Utf16BecomesUtf8)
{
    EXPECT_EQ(utf8FromUtf16(u"Frigorífico € \U0001F404"), "Frigorífico € \U0001F404");
    // A surrogate without its pair cannot be text: the replacement character.
    EXPECT_EQ(utf8FromUtf16(std::u16string{0xD800, u'x'}), "\uFFFDx");
}
