// Oracle's conversions that the SQL functions and the constant folding share.

#include "functions/OracleDates.h"
#include "functions/OracleNumbers.h"
#include "functions/OracleText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <string>

using namespace dbaccess::dialect;

namespace {

// NumberText pairs a double with the exact text oracle::numberToText must write for it. A zero
// before the point is dropped (0.5 gives ".5", -0.25 gives "-.25"), 1e20 and 1e-5 are written with
// no exponent, and 0.1 + 0.2 comes out as ".3".
struct NumberText {
    double value;
    const char* oracle;
};

class NumberToText : public ::testing::TestWithParam<NumberText> {};

TEST_P(NumberToText, WritesAsOracle)
{
    EXPECT_EQ(oracle::numberToText(GetParam().value), GetParam().oracle);
}

INSTANTIATE_TEST_SUITE_P(Oracle, NumberToText,
                         ::testing::Values(NumberText{0, "0"}, NumberText{1.5, "1.5"}, NumberText{0.5, ".5"},
                                           NumberText{-0.25, "-.25"}, NumberText{123, "123"}, NumberText{0.1 + 0.2, ".3"},
                                           NumberText{1e20, "100000000000000000000"}, NumberText{1e-5, ".00001"},
                                           NumberText{-1234567.125, "-1234567.125"},
                                           NumberText{9007199254740991.0, "9007199254740991"}));

// Rounding holds the expected ROUND and TRUNC results for one value and number of places. 1.005,
// whose nearest double is just below it, still rounds to 1.01. Ties go away from zero (-2.5 gives
// -3), and -2 places rounds 1234.5678 to 1200.
struct Rounding {
    double value;
    int places;
    double rounded;
    double truncated;
};

class DecimalRounding : public ::testing::TestWithParam<Rounding> {};

TEST_P(DecimalRounding, WorksOnTheDecimalValue)
{
    const Rounding& r = GetParam();
    // EXPECT_EQ compares the doubles exactly, so each result must be the very double of the
    // written literal, such as 1.01, and not a neighbour of it.
    EXPECT_EQ(oracle::roundNumber(r.value, r.places), r.rounded);
    EXPECT_EQ(oracle::truncNumber(r.value, r.places), r.truncated);
}

INSTANTIATE_TEST_SUITE_P(Oracle, DecimalRounding,
                         ::testing::Values(Rounding{1.005, 2, 1.01, 1.0}, Rounding{-2.5, 0, -3, -2}, Rounding{2.5, 0, 3, 2},
                                           Rounding{0.285, 2, 0.29, 0.28}, Rounding{1234.5678, -2, 1200, 1200},
                                           Rounding{99.995, 2, 100, 99.99}, Rounding{0.004, 2, 0, 0},
                                           Rounding{0.005, 2, 0.01, 0}, Rounding{-0.005, 2, -0.01, 0},
                                           Rounding{123.456, 10, 123.456, 123.456}));

// Each text is parsed with the format and written back with the same format. shown may differ from
// text: "5/3/24" with DD/MM/RR comes back padded as "05/03/24".
struct DateCase {
    const char* text;
    const char* format;
    const char* shown;  // TO_CHAR with the same format
};

class DateRoundTrip : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateRoundTrip, ParsesAndFormats)
{
    // jd receives the date as a day number whose midnights end in .5, as 2460374.5 does below.
    double jd = 0;
    std::string error, out;
    // ASSERT ends the case on a failed parse, so dateToText never runs on an unset jd.
    ASSERT_TRUE(oracle::parseDate(GetParam().text, GetParam().format, jd, error)) << error;
    ASSERT_TRUE(oracle::dateToText(jd, GetParam().format, out, error)) << error;
    EXPECT_EQ(out, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Oracle, DateRoundTrip,
                         ::testing::Values(DateCase{"05/03/2024", "", "05/03/2024"},
                                           DateCase{"05032024", "DDMMYYYY", "05032024"},
                                           DateCase{"2024-03-05 23:59:59", "YYYY-MM-DD HH24:MI:SS", "2024-03-05 23:59:59"},
                                           DateCase{"5/3/24", "DD/MM/RR", "05/03/24"},
                                           DateCase{"05-MAR-2024", "DD-MON-YYYY", "05-MAR-2024"},
                                           DateCase{"01/02/2024 03:04:05 PM", "DD/MM/YYYY HH:MI:SS AM", "01/02/2024 03:04:05 PM"},
                                           DateCase{"29/02/2024", "DD/MM/YYYY", "29/02/2024"}));

// Each refusal returns false and leaves an Oracle code in error: ORA-01847 for 30 February,
// ORA-01843 for month 13, ORA-01830 for text left over after the format, and ORA-01821 for an
// unknown format element.
TEST(OracleDates, RejectsWhatOracleRejects)
{
    double jd = 0;
    std::string error;
    EXPECT_FALSE(oracle::parseDate("30/02/2024", "DD/MM/YYYY", jd, error));
    EXPECT_NE(error.find("ORA-01847"), std::string::npos);
    EXPECT_FALSE(oracle::parseDate("05/13/2024", "DD/MM/YYYY", jd, error));
    EXPECT_NE(error.find("ORA-01843"), std::string::npos);
    EXPECT_FALSE(oracle::parseDate("05/03/2024 x", "DD/MM/YYYY", jd, error));
    EXPECT_NE(error.find("ORA-01830"), std::string::npos);
    std::string out;
    EXPECT_FALSE(oracle::dateToText(2460000.5, "DD/QQQ/XX", out, error));
    EXPECT_NE(error.find("ORA-01821"), std::string::npos);
}

// A value 1e-10 below midnight truncates to that midnight, while 0.00001 below it falls to the day
// before. Truncating 40.3 days past the midnight to MM lands on 01/04/2024.
TEST(OracleDates, TruncCountsAHairBelowMidnightAsMidnight)
{
    const double midnight = 2460374.5;
    EXPECT_EQ(oracle::truncDay(midnight - 1e-10), midnight);
    EXPECT_EQ(oracle::truncDay(midnight + 0.99999), midnight);
    EXPECT_EQ(oracle::truncDay(midnight - 0.00001), midnight - 1);
    double out = 0;
    std::string error;
    ASSERT_TRUE(oracle::truncDate(midnight + 40.3, "MM", out, error));
    std::string shown;
    oracle::dateToText(out, "DD/MM/YYYY HH24:MI", shown, error);
    EXPECT_EQ(shown, "01/04/2024 00:00");
}

// Positions and lengths count characters, not bytes: "ç" is 2 bytes in UTF-8, yet its second match
// in "ação ação" is at 7. A start before the string and a length of 0.5 both give nullopt. A
// negative start makes instr search from the end, and matches may overlap ("aa" a second time in
// "aaa" at 2).
TEST(OracleText, SubstrPadAndInstrCountCharacters)
{
    EXPECT_EQ(oracle::substr("ação", 2, 2), std::optional<std::string>("çã"));
    EXPECT_EQ(oracle::substr("abc", -5, std::nullopt), std::nullopt);
    EXPECT_EQ(oracle::substr("abc", 1, 0.5), std::nullopt);
    EXPECT_EQ(oracle::pad("é", 3, "*", true), std::optional<std::string>("**é"));
    std::string error;
    EXPECT_EQ(oracle::instr("ação ação", "ç", 1, 2, error), 7);
    EXPECT_EQ(oracle::instr("abcabc", "b", -1, 1, error), 5);
    EXPECT_EQ(oracle::instr("aaa", "aa", 1, 2, error), 2);
    oracle::instr("abc", "b", 1, 0, error);
    EXPECT_NE(error.find("ORA-01428"), std::string::npos);
}

TEST(LoadableExtension, GivesAPlainConnectionTheSameFunctions)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // A new SQLite connection refuses sqlite3_load_extension until loading is enabled here.
    sqlite3_enable_load_extension(db, 1);
    char* error = nullptr;
    const int rc = sqlite3_load_extension(db, ORA_SQLITE_EXT_PATH, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_free does nothing with a null pointer, so it runs whether or not loading set error.
    sqlite3_free(error);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ora_number_text(0.5), ora_div(3, 2), ora_upper('ação'), ora_user() IS NOT NULL",
                                 -1, &st, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), ".5");
    // ora_div(3, 2) gives 1.5, where SQLite's own / on two integers would give 1.
    EXPECT_EQ(sqlite3_column_double(st, 1), 1.5);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "AÇÃO");
    // The statement is finalized first, because sqlite3_close returns SQLITE_BUSY while one is
    // still open.
    sqlite3_finalize(st);
    // The connection's session goes with it.
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

} // namespace
