// The key rules of the numeric edit on its state alone. A state is written as
// its text with "|" for the caret or "[...]" around the selection.

#include "forms/NumEditKeys.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

using forms::numedit::EditState;

// Turns the written form into an EditState. "1[23]45" gives text "12345", selStart 1, selLength 2,
// and "12|" gives text "12", selStart 2, selLength 0.
EditState parseState(const char* written)
{
    const QString s = QString::fromUtf8(written);
    EditState state;
    const qsizetype open = s.indexOf(u'[');
    if (open >= 0) {
        const qsizetype close = s.indexOf(u']');
        state.text = s.left(open) + s.mid(open + 1, close - open - 1) + s.mid(close + 1);
        state.selStart = static_cast<int>(open);
        state.selLength = static_cast<int>(close - open - 1);
    } else {
        const qsizetype caret = s.indexOf(u'|');
        state.text = s.left(caret) + s.mid(caret + 1);
        state.selStart = static_cast<int>(caret);
    }
    return state;
}

// Inverse of parseState. The ']' is inserted first, at the selection's end, so that selStart still
// points at the right place when '[' goes in.
std::string writeState(const EditState& s)
{
    QString out = s.text;
    if (s.selLength > 0)
        out.insert(s.selStart + s.selLength, u']').insert(s.selStart, u'[');
    else
        out.insert(s.selStart, u'|');
    return out.toStdString();
}

// ASCII control codes for the keys the rules know: Backspace, carriage return, Escape, Ctrl+C and
// Ctrl+V.
constexpr char16_t BS = 8;
constexpr char16_t CR = 13;
constexpr char16_t ESC = 27;
constexpr char16_t COPY = 3;
constexpr char16_t PASTE = 22;

// One key case. When the key is refused, after repeats before and beep is true. clipboard 0 means
// the edit is left no clipboard action.
struct KeyCase {
    const char* before;
    char16_t key;
    const char* after;  // the state when the key is taken; the state before when it beeps
    bool beep = false;
    int decimals = 2;
    char16_t ds = u',';
    char16_t clipboard = 0;  // the clipboard action left for the edit
};

// Lets gtest print a failing case readably. The key is printed as a number because it may be a
// control code.
std::ostream& operator<<(std::ostream& os, const KeyCase& c)
{
    return os << '"' << c.before << "\" + " << static_cast<int>(c.key) << " (decimals "
              << c.decimals << ")";
}

class NumEditKeys : public ::testing::TestWithParam<KeyCase> {};

// pressKey works on the state alone and returns the new state, whether to beep, and any clipboard
// action the edit must still carry out.
TEST_P(NumEditKeys, TypingGivesTheStateAndBeep)
{
    const KeyCase& c = GetParam();
    const auto r = forms::numedit::pressKey(parseState(c.before), QChar(c.key), c.decimals, QChar(c.ds));
    EXPECT_EQ(writeState(r.state), c.after);
    EXPECT_EQ(r.beep, c.beep);
    EXPECT_EQ(r.clipboard, QChar(c.clipboard));
}

// The filter: '.' and ',' both become the decimal separator, and other characters and Enter beep.
// Nothing may go in front of a leading minus. With 0 decimals no separator is accepted.
INSTANTIATE_TEST_SUITE_P(
    FilterNumericKey, NumEditKeys,
    ::testing::Values(
        KeyCase{"12|", u'.', "12,|"},                   // "." becomes the separator
        KeyCase{"12|", u',', "12,|"},
        KeyCase{"12|", u'a', "12|", true},
        KeyCase{"12|", u' ', "12|", true},
        KeyCase{"12|", CR, "12|", true},                // Enter beeps
        KeyCase{"12|", ESC, "12|", true},
        KeyCase{"|-10,00", u'1', "|-10,00", true},      // nothing in front of the minus
        KeyCase{"|-10,00", BS, "|-10,00", true},
        KeyCase{"-|10,00", u'1', "-1|10,00"},
        KeyCase{"[-10,00]", u'7', "7|"},                // a selection may replace it
        KeyCase{"12|", u',', "12|", true, 0},           // no decimals: no separator
        KeyCase{"12|", u'.', "12|", true, 0},
        KeyCase{"12|", u'5', "125|", false, 0}));

// The minus toggles the sign wherever the caret is, replaces a selection that covers everything,
// and does nothing to a zero value.
INSTANTIATE_TEST_SUITE_P(
    ToggleSign, NumEditKeys,
    ::testing::Values(
        KeyCase{"[10,00]", u'-', "-|"},                 // replaces the whole text
        KeyCase{"|", u'-', "-|"},                       // an empty text counts as all selected
        KeyCase{"-|", u'5', "-5|"},
        KeyCase{"1|0,00", u'-', "-1|0,00"},
        KeyCase{"-1|0,00", u'-', "1|0,00"},
        KeyCase{"|-10,00", u'-', "|10,00"},
        KeyCase{"0,0|0", u'-', "0,0|0"},                // zero: nothing, and no beep
        KeyCase{"-|", u'-', "-|"},
        KeyCase{"1[23]", u'-', "-1|23"}));

// A separator key jumps past an existing separator. When there is none, it inserts one and keeps
// only `decimals` digits after it: with 2 decimals, "1|2345" gives "1,|23".
INSTANTIATE_TEST_SUITE_P(
    HandleDecimalKey, NumEditKeys,
    ::testing::Values(
        KeyCase{"|12,34", u',', "12,|34"},              // jumps after the existing one
        KeyCase{"12,3|4", u'.', "12,|34"},
        KeyCase{"1|2345", u',', "1,|23"},               // keeps `decimals` digits after it
        KeyCase{"1|2345", u',', "1,|234", false, 3},
        KeyCase{"12|34", u',', "12,|34"},
        KeyCase{"1[23]45", u',', "1,|23"},
        KeyCase{"[12,34]", u',', ",|"}));

// Typing into full decimals drops the last decimal to make room: "12,3|4" + 9 gives "12,39|". At
// the very end there is no room, so it beeps. A paste is allowed only after trimming, and the
// paste itself is left to the edit through the clipboard field.
INSTANTIATE_TEST_SUITE_P(
    LimitDecimalDigits, NumEditKeys,
    ::testing::Values(
        KeyCase{"12,3|4", u'9', "12,39|"},              // the last decimal makes room
        KeyCase{"12,|34", u'9', "12,9|3"},
        KeyCase{"12,34|", u'9', "12,34|", true},        // full at the end: beep
        KeyCase{"12,3|4", u'9', "12,39|4", false, 3},
        KeyCase{"12,[3]4", u'9', "12,9|4"},
        KeyCase{"1|2,34", u'9', "19|2,34"},
        KeyCase{"12,3|4", BS, "12,|4"},                 // Backspace deletes as usual
        KeyCase{"12,|34", BS, "12|34"},
        KeyCase{"12,34|", PASTE, "12,34|", true},       // paste keeps the limit
        KeyCase{"12,3|4", PASTE, "12,3|", false, 2, u',', PASTE},
        KeyCase{"12,34|", COPY, "12,34|", false, 2, u',', COPY}));

// The same rules with '.' as the separator: a typed ',' becomes '.'.
INSTANTIATE_TEST_SUITE_P(
    EnglishSeparators, NumEditKeys,
    ::testing::Values(KeyCase{"12|", u',', "12.|", false, 2, u'.'},
                      KeyCase{"1|2345", u'.', "1.|23", false, 2, u'.'},
                      KeyCase{"12.3|4", u'9', "12.39|", false, 2, u'.'}));

// textToNumber reads digits and only the first separator, ignores every other character, and
// honours a minus only at the front. "12,3,4" reads 12.34 and "3-" reads 3.
TEST(NumEditText, ReadsDigitsAndTheFirstSeparatorOnly)
{
    const QChar ds(u',');
    const std::pair<const char*, double> cases[] = {
        {"", 0},          {"-", 0},          {"-10,00", -10},   {"1.234,56", 1234.56},
        {"12,3,4", 12.34}, {"a1b2", 12},     {",5", 0.5},       {"5,", 5},
        {"- 3", -3},      {"3-", 3},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(forms::numedit::textToNumber(QString::fromUtf8(text), ds), value) << text;

    // Four hundred nines overflow and are clamped to DBL_MAX. A digit 401 places after the
    // separator underflows to 0.
    EXPECT_EQ(forms::numedit::textToNumber(QString(400, u'9'), ds), DBL_MAX);
    EXPECT_EQ(forms::numedit::textToNumber(QStringLiteral("0,") + QString(400, u'0') + u'1', ds), 0.0);
    EXPECT_DOUBLE_EQ(forms::numedit::textToNumber(QStringLiteral("1,234.5"), QChar(u'.')), 1234.5);
}

// formatFixed rounds to `decimals` places, and formatGrouped also groups thousands. A value that
// rounds to zero shows no minus, so -0.001 gives "0,00".
TEST(NumEditText, FormatsFixedAndWithThousandsSeparators)
{
    struct Row {
        double value;
        int decimals;
        const char* fixed;
        const char* grouped;
    };
    const Row rows[] = {
        {1234.5, 2, "1234,50", "1.234,50"},
        {-1234567.891, 2, "-1234567,89", "-1.234.567,89"},
        {999, 0, "999", "999"},
        {1000, 0, "1000", "1.000"},
        {-100, 0, "-100", "-100"},
        {-0.001, 2, "0,00", "0,00"},  // rounds to zero: no minus
        {0.126, 1, "0,1", "0,1"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(forms::numedit::formatFixed(r.value, r.decimals, QChar(u',')).toStdString(), r.fixed);
        EXPECT_EQ(forms::numedit::formatGrouped(r.value, r.decimals, QChar(u','), QChar(u'.')).toStdString(),
                  r.grouped);
    }
    EXPECT_EQ(forms::numedit::formatGrouped(1234.5, 2, QChar(u'.'), QChar(u',')),
              QStringLiteral("1,234.50"));
}

// The decimal and thousands separators come from the locale: "," and "." for Brazil, "." and ","
// for the US.
TEST(NumEditText, RegionalSeparators)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(forms::numedit::decimalSeparator(br), QChar(u','));
    EXPECT_EQ(forms::numedit::thousandsSeparator(br), QChar(u'.'));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(forms::numedit::decimalSeparator(us), QChar(u'.'));
    EXPECT_EQ(forms::numedit::thousandsSeparator(us), QChar(u','));
}

// Whatever is typed, in whatever state, the text keeps reading as a number
// and the caret stays inside it.
TEST(NumEditKeys, AnySequenceKeepsAValidState)
{
    // Random sequences are drawn from digits, both separators, minus, a letter, CR and Backspace.
    const QString keys = QStringLiteral("0123456789,.-a\r\b");
    std::uint32_t seed = 12345;
    // A fixed-seed linear congruential generator, so every run replays the same 200 sequences of
    // 30 keys.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int run = 0; run < 200; ++run) {
        EditState s;
        for (int i = 0; i < 30; ++i) {
            const QChar key = keys.at(static_cast<qsizetype>(next() % keys.size()));
            const int size = static_cast<int>(s.text.size());
            // The caret lands anywhere from 0 to the text length. One time in four the selection
            // runs from there to the end.
            s.selStart = static_cast<int>(next() % static_cast<std::uint32_t>(size + 1));
            s.selLength = (next() % 4 == 0) ? size - s.selStart : 0;
            const auto r = forms::numedit::pressKey(s, key, 2, QChar(u','));
            // After every key the selection stays inside the text and at most one ',' is present.
            ASSERT_GE(r.state.selStart, 0);
            ASSERT_LE(r.state.selStart + r.state.selLength, r.state.text.size());
            ASSERT_LE(r.state.text.count(u','), 1) << r.state.text.toStdString();
            s = r.state;
        }
    }
}

} // namespace
