/*
 * Checks the date and number rules of the value layer. Dates are day counts from 1899-12-30, with
 * the time of day as the fraction, and they convert to and from calendar fields, SQLite Julian
 * days and ISO text. Numbers print with every significant digit of the double. Value converts
 * between empty, numeric, text and date forms and throws Error for text that is not a number.
 */
#include "dbaccess/Error.h"
#include "dbaccess/Value.h"

#include <gtest/gtest.h>

using namespace dbaccess;

TEST(DateTime, DayZeroAndKnownDays)
{
    // Day zero is 1899-12-30, so 1900-01-01 is two days later, and three hours add 3/24 = 0.125 of
    // a day.
    EXPECT_DOUBLE_EQ(toDateTime({1899, 12, 30}).days, 0.0);
    EXPECT_DOUBLE_EQ(toDateTime({1900, 1, 1}).days, 2.0);
    EXPECT_DOUBLE_EQ(toDateTime({2026, 12, 15}).days, 46371.0);
    EXPECT_DOUBLE_EQ(toDateTime({2026, 12, 15, 3, 0, 0}).days, 46371.125);
}

TEST(DateTime, CivilRoundTripRoundsToTheMillisecond)
{
    // The fraction 0.99999999999 is about a microsecond short of midnight. Rounding to the
    // millisecond carries it into the next day, so day 46371 (15 December) becomes 16 December at
    // hour 0.
    CivilDateTime c = toCivil(DateTime{46371.0 + 0.99999999999});
    EXPECT_EQ(c.day, 16);  // a hair before midnight is midnight of the next day
    EXPECT_EQ(c.hour, 0);
    // A leap day at its last second must survive the trip to a day count and back.
    CivilDateTime d = toCivil(toDateTime({2024, 2, 29, 23, 59, 59}));
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
    EXPECT_EQ(d.second, 59);
}

TEST(DateTime, JulianDayOfTheStandIn)
{
    // SQLite's julianday('1899-12-30') is 2415018.5.
    EXPECT_DOUBLE_EQ(toJulianDay(DateTime{0}), 2415018.5);
    // Julian days differ from day counts only by 2415018.5, so 2461024.5 − 2415018.5 = 46006.
    EXPECT_DOUBLE_EQ(fromJulianDay(2461024.5).days, 46006.0);
}

struct IsoCase {
    const char* text;
    bool ok;
    const char* printed;
};

class IsoDates : public ::testing::TestWithParam<IsoCase> {};

TEST_P(IsoDates, ParseAndPrint)
{
    const IsoCase& c = GetParam();
    DateTime d;
    // When the text is rejected, d is never read, so only the success flag is compared.
    ASSERT_EQ(parseIsoDateTime(c.text, d), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(formatIsoDateTime(d), c.printed);
    }
}

// A zero time prints as the date alone, and seconds may be left out. Otherwise parsing is strict:
// a two-digit month, real calendar dates (no 29 February in 2023), hours below 24, year-first
// order only and no empty text.
INSTANTIATE_TEST_SUITE_P(Cases, IsoDates,
                         ::testing::Values(IsoCase{"2026-11-02", true, "2026-11-02"},
                                           IsoCase{"2026-11-02 23:59:59", true, "2026-11-02 23:59:59"},
                                           IsoCase{"2026-11-02 00:00", true, "2026-11-02"},
                                           IsoCase{"2024-02-29", true, "2024-02-29"},
                                           IsoCase{"2023-02-29", false, ""},
                                           IsoCase{"2026-13-01", false, ""},
                                           IsoCase{"2026-1-01", false, ""},
                                           IsoCase{"02/11/2026", false, ""},
                                           IsoCase{"2026-11-02 24:00", false, ""},
                                           IsoCase{"", false, ""}));

TEST(Numbers, PrintedAsTheDatabaseHoldsThem)
{
    EXPECT_EQ(formatNumber(123), "123");
    EXPECT_EQ(formatNumber(1.5), "1.5");
    EXPECT_EQ(formatNumber(-0.25), "-0.25");
    EXPECT_EQ(formatNumber(-0.0), "0");
    EXPECT_EQ(formatNumber(1234567.5), "1234567.5");
    EXPECT_EQ(formatNumber(1e15), "1000000000000000");
    EXPECT_EQ(formatNumber(4324.31 + 1006.68 - 1006.68), "4324.31");
    EXPECT_EQ(formatNumber(0.000001), "0.000001");
    EXPECT_EQ(formatNumber(1e300), "1e+300");
    // Every digit of the double: what the database computed is shown as it
    // is, the same figure as in every other output, never rounded to look
    // right (the database's own sums arrive exact).
    EXPECT_EQ(formatNumber(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(formatNumber(-5.570000000000007), "-5.570000000000007");
    EXPECT_EQ(formatNumber(1.0 / 3), "0.3333333333333333");
}

TEST(Values, ConversionsAsFieldsMakeThem)
{
    // An empty Value reads as empty text and as zero.
    EXPECT_EQ(Value().asText(), "");
    EXPECT_EQ(Value().asFloat(), 0.0);
    // A double a hair below 3 converts to 3, yet 2.5 converts to 2 rather than rounding up.
    EXPECT_EQ(Value::fromFloat(2.9999999999999996).asInteger(), 3);
    EXPECT_EQ(Value::fromFloat(2.5).asInteger(), 2);
    // Spaces around the digits are ignored when text becomes a number. Non-numeric text throws
    // Error rather than giving zero.
    EXPECT_EQ(Value::fromText(" 12.5 ").asFloat(), 12.5);
    EXPECT_THROW(Value::fromText("abc").asFloat(), Error);
    EXPECT_EQ(Value::fromDateTime(toDateTime({2026, 11, 2})).asText(), "2026-11-02");
}
