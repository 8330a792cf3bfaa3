// The date field of the request window: what a typed text becomes when the
// field lets go of it.

#include "quarters/DateField.h"

#include "ui/Dialogs.h"

#include <QDate>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using quarters::DateField;

namespace {

dbaccess::DateTime day(int y, int m, int d)
{
    return dbaccess::toDateTime({y, m, d});
}

struct TypedCase {
    const char* name;
    const char* keys;  // typed into the emptied field, digits only (the mask adds the slashes)
    std::optional<dbaccess::DateTime> taken;
    bool beep;
    const char* shown;  // the field's text afterwards: a wrong date stays for correction
};

class TypedDate : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedDate, IsTakenOverAsAWholeDayOrNothing)
{
    const TypedCase c = GetParam();
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs seam(dialogs);
    DateField field;
    field.setDate(day(2026, 11, 5));
    field.setText(QString());
    field.setCursorPosition(0);
    QTest::keyClicks(&field, QString::fromLatin1(c.keys));
    // Until it is confirmed the field keeps its day.
    EXPECT_EQ(field.date(), std::optional(day(2026, 11, 5)));
    field.commit();
    EXPECT_EQ(field.date(), c.taken);
    EXPECT_EQ(dialogs.beeps(), c.beep ? 1 : 0);
    EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(field.holdsInvalidText(), c.beep);
    if (!c.taken) {
        EXPECT_TRUE(field.isEmpty());
    }
    field.commit();  // confirming the same wrong text again does not beep again
    EXPECT_EQ(dialogs.beeps(), c.beep ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(DateField, TypedDate,
                         ::testing::Values(TypedCase{"WholeDate", "03112026", day(2026, 11, 3), false, "03/11/2026"},
                                           TypedCase{"LeapDay", "29022028", day(2028, 2, 29), false, "29/02/2028"},
                                           TypedCase{"Nothing", "", std::nullopt, false, "__/__/____"},
                                           TypedCase{"NoSuchDay", "31022026", std::nullopt, true, "31/02/2026"},
                                           TypedCase{"CutShort", "0311", std::nullopt, true, "03/11/____"},
                                           TypedCase{"ThreeDigitYearCut", "0311202", std::nullopt, true, "03/11/202_"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateField, ShowsTheModulesShortDateAndDropsTheTimeOfDay)
{
    DateField field;
    field.setDate(dbaccess::toDateTime({2026, 1, 7, 18, 30}));
    EXPECT_EQ(field.text(), QStringLiteral("07/01/2026"));
    EXPECT_EQ(field.date(), std::optional(day(2026, 1, 7)));
    field.setDate(std::nullopt);
    EXPECT_TRUE(field.isEmpty());
    EXPECT_EQ(field.displayText(), QStringLiteral("__/__/____"));
}

// Two-digit years: the year ending in those digits within 50 years before
// and 49 after the reference year.
TEST(DateField, TwoDigitYearsFallInTheCenturyWindow)
{
    const struct {
        const char* text;
        int reference;
        int year;
    } cases[] = {
        {"02/11/26", 2026, 2026}, {"02/11/75", 2026, 2075}, {"02/11/76", 2026, 1976},
        {"02/11/00", 2026, 2000}, {"02/11/99", 2026, 1999}, {"02/11/49", 2099, 2049},
        {"02/11/48", 2099, 2148},
        {"02/11/26__", 2026, 2026},
    };
    for (const auto& c : cases) {
        const auto parsed = DateField::parse(QString::fromLatin1(c.text), c.reference);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(dbaccess::toCivil(*parsed).year, c.year) << c.text << " in " << c.reference;
    }
    EXPECT_FALSE(DateField::parse(QStringLiteral("31/02/26"), 2026).has_value());
    EXPECT_FALSE(DateField::parse(QStringLiteral("02/11/2"), 2026).has_value());

    // Typed and confirmed, it shows the year it was read as.
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs seam(dialogs);
    DateField field;
    field.setText(QString());
    field.setCursorPosition(0);
    QTest::keyClicks(&field, QStringLiteral("021126"));
    field.commit();
    const int year = DateField::yearInWindow(26, QDate::currentDate().year());
    EXPECT_EQ(field.date(), std::optional(day(year, 11, 2)));
    EXPECT_EQ(field.displayText(), QStringLiteral("02/11/%1").arg(year));
    EXPECT_EQ(dialogs.beeps(), 0);
}

// Typing over a filled date, 05/11/2026, from wherever the caret was put:
// each digit replaces the one under the caret, the slashes are stepped over,
// no other digit moves, and a digit past the year's end beeps. A caret put
// on a slash from the right stands on the digit before it.
struct OverwriteCase {
    const char* name;
    int caret;  // 0 before the day, 2 and 5 at the slashes, 10 after the year
    const char* keys;
    const char* shown;
    int beeps;
};

class OverwriteDate : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteDate, ReplacesTheDigitsUnderTheCaretAndBeepsForThoseWithNoPlace)
{
    const OverwriteCase& c = GetParam();
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs seam(dialogs);
    DateField field;
    field.show();
    field.setFocus();
    field.setDate(day(2026, 11, 5));
    field.setCursorPosition(c.caret);
    QTest::keyClicks(&field, QString::fromLatin1(c.keys));
    EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(dialogs.beeps(), c.beeps);
}

INSTANTIATE_TEST_SUITE_P(
    DateField, OverwriteDate,
    ::testing::Values(OverwriteCase{"DaysFirstDigit", 0, "2", "25/11/2026", 0},
                      OverwriteCase{"DaysSecondDigit", 1, "7", "07/11/2026", 0},
                      OverwriteCase{"SlashAfterTheDay", 2, "7", "07/11/2026", 0},
                      OverwriteCase{"WholeMonth", 3, "12", "05/12/2026", 0},
                      OverwriteCase{"MonthsSecondDigit", 4, "0", "05/10/2026", 0},
                      OverwriteCase{"SlashAfterTheMonth", 5, "21", "05/12/1026", 0},
                      OverwriteCase{"WholeYear", 6, "2025", "05/11/2025", 0},
                      OverwriteCase{"InsideTheYear", 7, "025", "05/11/2025", 0},
                      OverwriteCase{"YearsLastDigits", 8, "19", "05/11/2019", 0},
                      OverwriteCase{"YearsLastDigit", 9, "7", "05/11/2027", 0},
                      OverwriteCase{"InsideTheYearOneDigitTooMany", 7, "2025", "05/11/2202", 1},
                      OverwriteCase{"AcrossDayMonthAndYear", 1, "41019", "04/10/1926", 0},
                      OverwriteCase{"AfterTheYear", 10, "1", "05/11/2026", 1},
                      OverwriteCase{"WholeDateFromTheStart", 0, "03042025", "03/04/2025", 0},
                      OverwriteCase{"MoreThanADate", 0, "030420251", "03/04/2025", 1},
                      OverwriteCase{"EightDigitsFromTheMonth", 4, "01122026", "05/10/1122", 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
