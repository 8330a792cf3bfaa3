// The exact decimal against the suite database's known answers: figures that
// cancel, ties under ROUND, quotients to the precision it keeps, its range and
// its refusals; and the conversions from the doubles the stand-in stores.

#include "PrintDecimal.h"
#include "decimal/Decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using decimal::Decimal;
using decimal::NumberError;

namespace {

Decimal D(const char* text)
{
    return Decimal::parse(text);
}

Decimal F(double v)
{
    return Decimal::fromDouble(v);
}

// ---------------------------------------------------------------- known answers

struct Known {
    const char* name;
    std::function<Decimal()> compute;
    const char* expected;  // as TO_CHAR writes it
};

class KnownAnswer : public ::testing::TestWithParam<Known> {};

TEST_P(KnownAnswer, MatchesTheSuiteDatabase)
{
    EXPECT_EQ(GetParam().compute().toText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, KnownAnswer,
    ::testing::Values(
        // A lot's balance: production less shipping, deboning and adjustment.
        Known{"balanceCancels", [] { return D("585.57") - D("344.13") - D("233") - D("8.44"); }, "0"},
        // Deboning weighings with a correction.
        Known{"correctionCancels", [] { return D("5.7") + D("7.58") + D("-13.28"); }, "0"},
        Known{"threeDecimalsCancel", [] { return D("1.001") + D("2.002") - D("3.003"); }, "0"},
        // Loss percentages on a tie of the third decimal.
        Known{"lossTieRoundsUp", [] { return (D("100") * (D("1") - D("199.99") / D("200"))).round(2); }, ".01"},
        Known{"lossTieRoundsUpAgain", [] { return (D("100") * (D("1") - D("198.97") / D("200"))).round(2); }, ".52"},
        Known{"negativeTieRoundsAway", [] { return D("-2.5").round(); }, "-3"},
        Known{"positiveTieRoundsAway", [] { return D("2.5").round(); }, "3"},
        Known{"tieOfTheThousandth", [] { return D("1.005").round(2); }, "1.01"},
        Known{"roundBelowTieGoesDown", [] { return D("0.0049999").round(2); }, "0"},
        Known{"negativeRoundsToPlainZero", [] { return D("-0.4").round(); }, "0"},
        Known{"roundToHundreds", [] { return D("1250").round(-2); }, "1300"},
        Known{"roundUpCarries", [] { return D("99.995").round(2); }, "100"},
        Known{"truncTowardZero", [] { return D("-2.59").trunc(1); }, "-2.5"},
        Known{"truncToHundreds", [] { return D("1299.99").trunc(-2); }, "1200"},
        Known{"placesBeyondTheDigits", [] { return D("123.456").round(10); }, "123.456"},
        Known{"placesBeyondTheRange", [] { return D("9.5").round(-1000); }, "0"},
        // Quotients keep 20 base-100 digits: 40 decimals below an odd leading
        // power, 39 below an even one, the last one rounded.
        Known{"oneThird", [] { return D("1") / D("3"); }, ".3333333333333333333333333333333333333333"},
        Known{"twoThirds", [] { return D("2") / D("3"); }, ".6666666666666666666666666666666666666667"},
        Known{"tenThirds", [] { return D("10") / D("3"); }, "3.33333333333333333333333333333333333333"},
        Known{"oneSeventh", [] { return D("1") / D("7"); }, ".1428571428571428571428571428571428571429"},
        Known{"oneNineteenth", [] { return D("1") / D("19"); }, ".0526315789473684210526315789473684210526"},
        Known{"oneThirdTimesThree", [] { return D("1") / D("3") * D("3"); }, ".9999999999999999999999999999999999999999"},
        Known{"oneNineteenthBack", [] { return D("1") / D("19") * D("19") - D("1"); },
              "-.0000000000000000000000000000000000000006"},
        Known{"oneHundredNinetiethBack", [] { return D("1") / D("190") * D("190") - D("1"); }, "0"},
        Known{"exactQuotient", [] { return D("585.57") / D("0.25"); }, "2342.28"},
        // The same precision on sums and products.
        Known{"fortyOneNinesRoundUp", [] { return D("99999999999999999999999999999999999999999"); }, "1E+41"},
        Known{"largePlusSmallKeepsTheLarge", [] { return D("123e20") + D("123e-20"); }, "12300000000000000000000"},
        Known{"tinyBesideOneIsLost", [] { return D("1") - D("1e-50"); }, "1"},
        Known{"productOfLongFactors",
              [] { return D("123456789.123456789") * D("987654321.987654321"); },
              "121932631356500531.347203169112635269"},
        Known{"productRounded", [] { return D("1234567890.1234567890123") * D("9876543210.98765432109876"); },
              "12193263113702179522.61804541743637600963"},
        // The extremes of the range.
        Known{"smallestValue", [] { return D("1e-130"); }, "1E-130"},
        Known{"belowTheSmallestIsZero", [] { return D("1e-130") / D("10"); }, "0"},
        Known{"largestValue", [] { return D("9.9999999999999999999999999999999999999e125"); },
              "9.9999999999999999999999999999999999999E+125"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- refusals

struct Refusal {
    const char* name;
    std::function<Decimal()> compute;
    const char* code;
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithTheSuiteDatabaseError)
{
    try {
        const Decimal d = GetParam().compute();
        FAIL() << "computed " << d.toText();
    } catch (const NumberError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(GetParam().code, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, Refused,
    ::testing::Values(Refusal{"productPastTheRange", [] { return D("9.9e125") * D("10"); }, "ORA-01426"},
                      Refusal{"sumPastTheRange", [] { return D("9e125") + D("9e125"); }, "ORA-01426"},
                      Refusal{"roundingReachesTheRange",
                              [] { return D("9.99999999999999999999999999999999999999999e125"); }, "ORA-01426"},
                      Refusal{"roundingToTensReachesTheRange", [] { return D("9.9e125").round(-126); }, "ORA-01426"},
                      Refusal{"quotientPastTheRange", [] { return D("1e100") / D("1e-100"); }, "ORA-01426"},
                      Refusal{"hugeDouble", [] { return F(1e300); }, "ORA-01426"},
                      Refusal{"infinity", [] { return F(HUGE_VAL); }, "ORA-01426"},
                      Refusal{"notANumber", [] { return F(std::nan("")); }, "ORA-01426"},
                      Refusal{"divisionByZero", [] { return D("1") / D("0"); }, "ORA-01476"},
                      Refusal{"zeroByZero", [] { return D("0") / D("-0.0"); }, "ORA-01476"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- text

struct Reading {
    const char* text;
    const char* written;  // nullptr: ORA-01722
};

class Text : public ::testing::TestWithParam<Reading> {};

TEST_P(Text, ReadsAndWritesAsTheSuiteDatabase)
{
    const Reading& r = GetParam();
    if (!r.written) {
        EXPECT_THROW(Decimal::parse(r.text), NumberError);
        return;
    }
    EXPECT_EQ(Decimal::parse(r.text).toText(), r.written);
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, Text,
    ::testing::Values(Reading{"585.57", "585.57"}, Reading{" -0.50 ", "-.5"}, Reading{"+.25", ".25"},
                      Reading{"7.", "7"}, Reading{"000123.4500", "123.45"}, Reading{"-0", "0"}, Reading{"0.00001", ".00001"},
                      Reading{"1.5E3", "1500"}, Reading{"25e-4", ".0025"}, Reading{"1e39", "1000000000000000000000000000000000000000"},
                      Reading{"1e40", "1E+40"}, Reading{"-1.5e-41", "-1.5E-41"}, Reading{"1e-40", ".0000000000000000000000000000000000000001"},
                      Reading{"1e-999999999", "0"}, Reading{"", nullptr}, Reading{" ", nullptr}, Reading{".", nullptr},
                      Reading{"-", nullptr}, Reading{"1e", nullptr}, Reading{"1e+", nullptr}, Reading{"1.2.3", nullptr},
                      Reading{"12a", nullptr}, Reading{"1 2", nullptr}, Reading{"0x10", nullptr}, Reading{"1,5", nullptr},
                      Reading{"--1", nullptr}, Reading{"e5", nullptr}));

// ---------------------------------------------------------------- comparison

struct Order {
    const char* a;
    const char* b;
    int sign;  // of a - b
};

class Ordering : public ::testing::TestWithParam<Order> {};

TEST_P(Ordering, FollowsTheValues)
{
    const Decimal a = D(GetParam().a), b = D(GetParam().b);
    const auto expected = GetParam().sign <=> 0;
    EXPECT_EQ(a <=> b, expected);
    EXPECT_EQ(b <=> a, 0 <=> GetParam().sign);
    EXPECT_EQ(a == b, GetParam().sign == 0);
    EXPECT_EQ((a - b).sign(), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(
    Oracle, Ordering,
    ::testing::Values(Order{"1", "1.000", 0}, Order{"-0.5", "0.5", -1}, Order{"1e-130", "0", 1}, Order{"-2", "-10", 1},
                      Order{"100", "99.99999999999999999999999999999999999999", 1},
                      Order{"-100", "-99.99999999999999999999999999999999999999", -1},
                      Order{"123456789012345678901234567890.5", "123456789012345678901234567890.25", 1},
                      Order{"0.3333333333333333333333333333333333333333", "0.33333333333333333333333333333333333333333", 0},
                      Order{"1e125", "9e124", 1}, Order{"0", "-0", 0}));

TEST(Comparison, OfACorrectedWeightWithZeroIsMadeOnTheExactValue)
{
    // CASE WHEN 5.7 + 7.58 + -13.28 > 0: the doubles say yes.
    EXPECT_GT(5.7 + 7.58 + -13.28, 0.0);
    const Decimal sum = F(5.7) + F(7.58) + F(-13.28);
    EXPECT_FALSE(sum > Decimal());
    EXPECT_EQ(sum, Decimal());
}

// ---------------------------------------------------------------- doubles

TEST(FromDouble, TakesTheShortestDecimalOfAStoredDouble)
{
    EXPECT_EQ(F(585.57).toText(), "585.57");
    EXPECT_EQ(F(0.1 + 0.2).toText(), ".30000000000000004");
    EXPECT_EQ(F(-0.0).toText(), "0");
    EXPECT_EQ(F(1e20).toText(), "100000000000000000000");
    EXPECT_EQ(F(123456789.123).toText(), "123456789.123");
    EXPECT_EQ(F(1234567890123.45).toText(), "1234567890123.45");
    EXPECT_EQ(F(0.000123456789123).toText(), ".000123456789123");
    EXPECT_EQ(F(-9007199254740993.0).toText(), "-9007199254740992");
    EXPECT_EQ(F(1.5e-130).toText(), "1.5E-130");
    EXPECT_EQ(F(5e-324).toText(), "0");  // below the range
    // The stored figures of the report's first week cancel once read exactly.
    EXPECT_NE(585.57 - 344.13 - 233 - 8.44, 0.0);
    EXPECT_EQ(F(585.57) - F(344.13) - F(233) - F(8.44), Decimal());
}

// Every fast path agrees with the C++ library's shortest decimal, and the value
// goes back to the same double.
TEST(FromDouble, AgreesWithTheShortestRoundTripEverywhere)
{
    std::mt19937_64 random(20261102);
    auto check = [](double v) {
        char buf[64];
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr;
        const Decimal d = F(v);
        ASSERT_EQ(d, Decimal::parse(std::string_view(buf, static_cast<std::size_t>(end - buf)))) << buf;
        ASSERT_EQ(d.toDouble(), v) << buf;
        ASSERT_EQ(d.exactDouble(), std::optional<double>(v)) << buf;
    };
    std::uniform_int_distribution<std::int64_t> cents(-100'000'000'000, 100'000'000'000);
    std::uniform_int_distribution<int> places(0, 12);
    for (int i = 0; i < 200'000; ++i) {
        // Weights of a few decimals, of every size the fast forms cover and beyond.
        const int p = places(random);
        check(static_cast<double>(cents(random)) / std::pow(10.0, p));
        // Any double of the range.
        double any = 0;
        do {
            const std::uint64_t bits = random();
            std::memcpy(&any, &bits, sizeof any);
        } while (!std::isfinite(any) || std::fabs(any) >= 1e125 || std::fabs(any) < 1e-125);
        check(any);
    }
}

struct Exactness {
    const char* text;
    bool exact;
};

class ExactDouble : public ::testing::TestWithParam<Exactness> {};

TEST_P(ExactDouble, OnlyWhenTheDoubleReadsBackAsTheValue)
{
    const Decimal d = D(GetParam().text);
    const std::optional<double> v = d.exactDouble();
    EXPECT_EQ(v.has_value(), GetParam().exact);
    if (v) {
        EXPECT_EQ(F(*v), d);
    }
}

INSTANTIATE_TEST_SUITE_P(Oracle, ExactDouble,
                         ::testing::Values(Exactness{"0", true}, Exactness{"585.57", true}, Exactness{"-0.005", true},
                                           Exactness{"123456789012345", true}, Exactness{"0.30000000000000004", true},
                                           Exactness{"0.30000000000000001", false}, Exactness{"9007199254740993", false},
                                           Exactness{"0.3333333333333333333333333333333333333333", false},
                                           Exactness{"1e-130", true}, Exactness{"9.9e125", true}));

TEST(ToDouble, IsTheNearestDouble)
{
    EXPECT_EQ(D("0.1").toDouble(), 0.1);
    EXPECT_EQ((D("1") / D("3")).toDouble(), 1.0 / 3.0);
    EXPECT_EQ(D("-2342.28").toDouble(), -2342.28);
    EXPECT_EQ(D("123456789012345678901234567890").toDouble(), 123456789012345678901234567890.0);
    EXPECT_EQ(D("1e-130").toDouble(), 1e-130);
    EXPECT_EQ(D("9.9999999999999999999999999999999999999e125").toDouble(), 1e126);
}

TEST(ToInteger, OnlyForWholeNumbersWithin64Bits)
{
    EXPECT_EQ(D("123").toInteger(), 123);
    EXPECT_EQ(D("-1e18").toInteger(), -1'000'000'000'000'000'000);
    EXPECT_EQ(D("9223372036854775807").toInteger(), INT64_MAX);
    EXPECT_EQ(D("-9223372036854775808").toInteger(), INT64_MIN);
    EXPECT_EQ(D("9223372036854775808").toInteger(), std::nullopt);
    EXPECT_EQ(D("1e19").toInteger(), std::nullopt);
    EXPECT_EQ(D("1.5").toInteger(), std::nullopt);
    EXPECT_EQ(Decimal::fromInteger(INT64_MIN).toText(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromScaled(-58557, 2).toText(), "-585.57");
}

// ---------------------------------------------------------------- bytes

TEST(Bytes, GiveBackTheValue)
{
    for (const char* text : {"0", "1", "-1", "585.57", "-585.57", "0.01", "-0.01", "100", "-100", "12.5", "1e-130", "-1e-130",
                             "1.5e-130", "9.9999999999999999999999999999999999999e125", "-9.9999999999999999999999999999999999999e125",
                             "0.3333333333333333333333333333333333333333", "-0.6666666666666666666666666666666666666667",
                             "3.33333333333333333333333333333333333333", "-3.33333333333333333333333333333333333333"}) {
        SCOPED_TRACE(text);
        const Decimal d = D(text);
        const std::string bytes = d.toBytes();
        EXPECT_LE(bytes.size(), Decimal::kMaxBytes);
        EXPECT_EQ(Decimal::fromBytes(bytes), std::optional<Decimal>(d));
    }
}

// SQLite compares two BLOBs by their bytes: that must be the values' order.
TEST(Bytes, OrderAsTheValues)
{
    std::mt19937_64 random(11);
    auto any = [&] {
        std::string text = random() % 2 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < digits; ++i)
            text += static_cast<char>('0' + random() % 10);
        return D((text + "e" + std::to_string(static_cast<int>(random() % 60) - 30)).c_str());
    };
    for (int i = 0; i < 50'000; ++i) {
        const Decimal a = any();
        const Decimal b = i % 7 == 0 ? a + D("1e-30") : any();
        const int bytes = a.toBytes().compare(b.toBytes());
        ASSERT_EQ(bytes < 0 ? -1 : bytes > 0 ? 1 : 0, (a - b).sign()) << a.toText() << " vs " << b.toText();
    }
}

TEST(Bytes, OfAnythingElseAreNoValue)
{
    const std::string tag = "\xD5";
    for (const std::string& bytes : {std::string(), tag, std::string("BM\x36\x00"), std::string("\xD4\x80"),
                                     tag + "\xC1",              // a positive value without digits
                                     tag + "\xC1\x00",          // a digit below 1
                                     tag + "\xC1\x65",          // a digit above 100
                                     tag + "\xC1\x02\x01",      // a trailing zero pair
                                     tag + "\x3E\x64",          // a negative value without its end marker
                                     tag + "\x80\x66",          // zero with a marker
                                     tag + std::string(22, '\x02')}) {  // longer than any value
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(Decimal::fromBytes(bytes), std::nullopt);
    }
}

// ---------------------------------------------------------------- long division

// Quotients of many base-10^9 limbs, with limbs at the edges where the
// quotient's estimate is corrected: a product divided back is its factor, and
// what lies below half the divisor does not move it.
TEST(Division, OfLongNumbersIsExactWhereTheQuotientIs)
{
    std::mt19937_64 random(7);
    const char* chunks[] = {"000000000", "999999999", "500000000", "000000001", "499999999", "100000000"};
    auto number = [&](int limbs) {
        std::string s = "1";
        for (int i = 0; i < limbs; ++i) {
            const auto pick = random() % 8;
            s += pick < 6 ? chunks[pick] : std::to_string(100000000 + random() % 900000000);
        }
        return s;
    };
    for (int i = 0; i < 20'000; ++i) {
        const Decimal a = D(number(static_cast<int>(random() % 3)).c_str());
        const Decimal b = D(number(1 + static_cast<int>(random() % 2)).c_str());
        const Decimal product = a * b;
        ASSERT_EQ(product / b, a) << a.toText() << " × " << b.toText();
        const Decimal below = ((b - D("1")) / D("2")).trunc();
        ASSERT_EQ(((product + below) / b).round(), a) << a.toText() << " × " << b.toText();
        ASSERT_EQ(((product + below) / b).trunc(), a) << a.toText() << " × " << b.toText();
    }
}

} // namespace
