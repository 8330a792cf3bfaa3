// Display formats: number patterns under the user's regional separators, date patterns.

#include "report/Format.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

struct NumberCase {
    const char* locale;
    double value;
    const char* pattern;
    const char* expected;
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FollowsPatternAndLocale)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern), QLocale(QString::fromLatin1(c.locale))),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, NumberFormat,
    ::testing::Values(
        // Counts and weights as the quarter report prints them.
        NumberCase{"pt_BR", 1234.5, "#,0.0;-#,0.0", "1.234,5"}, NumberCase{"en_US", 1234.5, "#,0.0;-#,0.0", "1,234.5"},
        NumberCase{"pt_BR", -1234567.25, "#,0.0;-#,0.0", "-1.234.567,3"},
        NumberCase{"pt_BR", 1234567, "#,0;-#,0", "1.234.567"}, NumberCase{"en_US", -987, "#,0;-#,0", "-987"},
        NumberCase{"pt_BR", 0.0, "#,0;-#,0", "0"}, NumberCase{"pt_BR", 0.4, "#,0;-#,0", "0"},
        // A negative that rounds to zero is no negative.
        NumberCase{"pt_BR", -0.04, "#,0.0;-#,0.0", "0,0"}, NumberCase{"pt_BR", 2.5, "#,0;-#,0", "3"},
        NumberCase{"pt_BR", 999.96, "#,0.0;-#,0.0", "1.000,0"}, NumberCase{"pt_BR", 12, "#,0.0;-#,0.0", "12,0"},
        // One section: the minus goes in front; no comma: no grouping.
        NumberCase{"en_US", -1234.5, "0.00", "-1234.50"}, NumberCase{"pt_BR", 1234.5, "#,0.00", "1.234,50"},
        // Optional decimals, literals and a zero section.
        NumberCase{"en_US", 2.5, "0.##", "2.5"}, NumberCase{"en_US", 2.0, "0.##", "2"},
        NumberCase{"pt_BR", 12.5, "#,0.0 'kg'", "12,5 kg"}, NumberCase{"pt_BR", 0.0, "#,0;-#,0;'zero'", "zero"},
        NumberCase{"en_US", -5, "#,0;(#,0)", "(5)"}, NumberCase{"en_US", 7, "000", "007"},
        // No integer digit asked: a fraction starts at the point; leading zeros pad a grouped figure.
        NumberCase{"en_US", 0.25, "#.##", ".25"}, NumberCase{"en_US", 0.0, "#.##", "0"},
        NumberCase{"pt_BR", 12, "#,000,000", "000.012"},
        // Half away from zero; trailing zeros beyond the minimum dropped.
        NumberCase{"en_US", 0.125, "0.00", "0.13"},
        NumberCase{"en_US", 2.10, "0.0###", "2.1"}, NumberCase{"en_US", 0.000000001, "0.000000000", "0.000000001"},
        // Beyond what an integer carries exactly, and more decimals than that: the general form.
        NumberCase{"pt_BR", 123456789012345678.0, "#,0", "123.456.789.012.345.680"},
        NumberCase{"en_US", 1.5, "0.0000000000", "1.5000000000"}));

struct DateCase {
    const char* pattern;
    const char* expected;
};

class DateFormat : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateFormat, ReadsMonthsAndMinutesLikeThePlatform)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 5, 9, 42));
    EXPECT_EQ(formatDateTime(when, QString::fromLatin1(GetParam().pattern)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Patterns, DateFormat,
                         ::testing::Values(DateCase{"dd/mm/yyyy", "05/03/2024"},
                                           DateCase{"dd/mm/yyyy h:nn", "05/03/2024 7:05"},
                                           DateCase{"d/m/yy", "5/3/24"},
                                           // "mm" right after the hour is minutes
                                           DateCase{"hh:mm:ss", "07:05:09"},
                                           DateCase{"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 07:05:09.042"},
                                           DateCase{"'Dia' dd", "Dia 05"}));

TEST(FormatValue, NumbersDatesAndTextWithoutAPattern)
{
    const QLocale br(QStringLiteral("pt_BR"));
    const QString shortDate = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(formatValue(QVariant(), QString(), br, shortDate), QString());
    EXPECT_EQ(formatValue(QVariant::fromValue<qlonglong>(123456), QString(), br, shortDate), QStringLiteral("123456"));
    EXPECT_EQ(formatValue(4.0, QString(), br, shortDate), QStringLiteral("4"));
    EXPECT_EQ(formatValue(4.25, QString(), br, shortDate), QStringLiteral("4,25"));
    EXPECT_EQ(formatValue(QDate(2024, 12, 31), QString(), br, shortDate), QStringLiteral("31/12/2024"));
    EXPECT_EQ(formatValue(QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QString(), br, shortDate),
              QStringLiteral("31/12/2024"));
    EXPECT_EQ(formatValue(QStringLiteral("Bovinos"), QStringLiteral("#,0"), br, shortDate), QStringLiteral("Bovinos"));
    EXPECT_EQ(formatValue(1500.0, QStringLiteral("#,0;-#,0"), br, shortDate), QStringLiteral("1.500"));
}

TEST(FormatValue, ZeroIsANumberEqualToZero)
{
    EXPECT_TRUE(isZero(0.0));
    EXPECT_TRUE(isZero(QVariant::fromValue<qlonglong>(0)));
    EXPECT_FALSE(isZero(QVariant()));
    EXPECT_FALSE(isZero(QStringLiteral("0")));
    EXPECT_FALSE(isZero(0.001));
}

} // namespace
