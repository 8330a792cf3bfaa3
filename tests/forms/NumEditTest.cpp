// The numeric edit as a user meets it: keys, entering, clicking, leaving with
// the range check, and the value it paints without the focus.

#include "forms/NumEdit.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Fixture holding the edit under test and a plain line edit in one window. The plain edit takes
// the focus first, so entering and leaving the edit are real focus changes. Dialogs are routed to
// ScriptedDialogs, so a test can count beeps instead of hearing them.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QLocale::setDefault is process-wide, so the previous default is saved here and restored
        // in TearDown. Brazilian Portuguese makes the comma the decimal separator and the dot the
        // group separator, which is what the expected texts below assume.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto* layout = new QVBoxLayout(&window);
        edit = new forms::TNumEdit(&window);
        edit->setObjectName(QStringLiteral("edtValor"));
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.resize(200, 80);
        window.show();
        window.activateWindow();
        // Key clicks and focus changes reach the widgets only once the window is active, so the
        // test stops here if it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Starting on the other widget means enter() causes a real focus-in on the edit, which is
        // what selects its whole text.
        other->setFocus(Qt::OtherFocusReason);
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    void enter() { edit->setFocus(Qt::TabFocusReason); }
    // Tab from the edit moves the focus to `other`, the next widget in the layout. A refused exit
    // is therefore seen as the focus staying on the edit.
    void leave() { QTest::keyClick(edit, Qt::Key_Tab); }
    void type(const char* keys) { QTest::keyClicks(edit, QString::fromLatin1(keys)); }

    QLocale previousLocale;
    // `installed` takes `seam` in its initializer, so it must be declared after it. Members are
    // built in declaration order and destroyed in reverse, so the seam outlives the installation.
    ui::ScriptedDialogs seam;
    ui::ScopedDialogs installed{seam};
    // The window is the Qt parent of the edit and the other widget and deletes both. The raw
    // pointers below are only views into it.
    QWidget window;
    forms::TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NumEditTest, StartsAsTheDefaultsSay)
{
    EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
    EXPECT_EQ(edit->decimals(), 2);
    EXPECT_TRUE(edit->showSeparator());
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(edit->value(), 0.0);
}

// Entering selects "0,00", so "12" replaces it. The '.' key is taken as the decimal key and shows
// as ','. Return and A are each refused with one beep, which makes 2. A minus is accepted only at
// the start, hence the Home key first.
TEST_F(NumEditTest, TypedKeysFollowTheRulesAndRejectedOnesBeep)
{
    enter();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0,00")) << "entering selects all";
    type("12.3");
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(seam.beeps(), 2);
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), QStringLiteral("-12,3"));
    EXPECT_DOUBLE_EQ(edit->value(), -12.3);
    // Backspace with the caret after the minus removes just the sign, giving back the unsigned
    // text.
    QTest::keyClick(edit, Qt::Key_Backspace);  // caret at 1, after the minus
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
}

TEST_F(NumEditTest, MinusOverTheSelectedTextThenADigit)
{
    // Entering selects "10,00". The minus replaces the whole selection, leaving "-", and the 5
    // then follows it.
    edit->setValue(10);
    enter();
    type("-5");
    EXPECT_EQ(edit->text(), QStringLiteral("-5"));
    EXPECT_EQ(edit->value(), -5.0);
}

// While the edit is unfocused, text() keeps exactly what was typed ("12,3"), but the painted text
// is padded to the two decimals. Entering again rewrites the text to that formatted value and
// selects it.
TEST_F(NumEditTest, LeavingKeepsTheTypedTextAndReenteringRewritesIt)
{
    enter();
    type("12,3");
    leave();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("12,3"));
    EXPECT_EQ(edit->paintedText(), QStringLiteral("12,30"));
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("12,30"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,30"));
}

struct RangeCase {
    double min, max, value;
    // Whether leaving with `value` is expected to be accepted (focus moves on, OnExit runs) or
    // refused (focus stays, OnOutOfRange runs).
    bool passes;
};

// Lets gtest print a failing parameter as readable numbers.
std::ostream& operator<<(std::ostream& os, const RangeCase& c)
{
    return os << "min " << c.min << " max " << c.max << " value " << c.value;
}

class NumEditRange : public NumEditTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(NumEditRange, OutOfRangeKeepsTheFocusAndSkipsOnExit)
{
    const RangeCase& c = GetParam();
    edit->setMinValue(c.min);
    edit->setMaxValue(c.max);
    // The counters are captured by reference, so the handlers update this test's locals.
    int outOfRange = 0, exits = 0, enters = 0;
    edit->OnOutOfRange = [&](forms::TNumEdit& sender) {
        EXPECT_EQ(&sender, edit);
        ++outOfRange;
    };
    edit->OnExit = [&](forms::TNumEdit&) { ++exits; };
    edit->OnEnter = [&](forms::TNumEdit&) { ++enters; };
    enter();
    edit->setValue(c.value);
    leave();
    // A refused value keeps the focus, and the edit's text stays fully selected, so the user can
    // retype it.
    EXPECT_EQ(edit->hasFocus(), !c.passes);
    EXPECT_EQ(outOfRange, c.passes ? 0 : 1);
    EXPECT_EQ(exits, c.passes ? 1 : 0);
    EXPECT_EQ(enters, 1) << "the focus put back is no new entry";
    if (!c.passes) {
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
    // With an OnOutOfRange handler set, the refusal is left to the handler and makes no beep. The
    // next test shows the case without a handler.
    EXPECT_EQ(seam.beeps(), 0);
}

// 11 is above the maximum and 0.99 is below the minimum; 10 equals the maximum, so the bound is
// inclusive. Min and max both 0 turn the check off. Min 5 above max 0 rejects every value,
// including values equal to either bound.
INSTANTIATE_TEST_SUITE_P(Bounds, NumEditRange,
                         ::testing::Values(RangeCase{1, 10, 11, false}, RangeCase{1, 10, 10, true},
                                           RangeCase{1, 10, 0.99, false},
                                           RangeCase{0, 0, -1e9, true},  // no range
                                           RangeCase{5, 0, 5, false},    // nothing passes
                                           RangeCase{5, 0, 0, false}));

// Without a handler, the refusal beeps once. Because the text stays selected, typing "5" replaces
// it, and the second exit then succeeds.
TEST_F(NumEditTest, OutOfRangeWithoutHandlerBeeps)
{
    edit->setMinValue(1);
    edit->setMaxValue(10);
    enter();
    edit->setValue(11);
    leave();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(seam.beeps(), 1);
    type("5");  // the selected text is retyped
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    leave();
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(NumEditTest, TheClickThatBringsTheFocusSelectsAllLaterOnesPlaceTheCaret)
{
    // The first click both brings the focus and selects all of "1234,50". The second click lands
    // on an already focused edit, so it only places the caret.
    edit->setValue(1234.5);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 10, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumEditTest, PaintsTheFormattedValueWithoutTheFocus)
{
    // text() is the editable form, without grouping. The painted text adds the group dot while
    // showSeparator is on. Changing the decimals reformats both.
    edit->setValue(1234.4);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,40"));
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234,40"));
    edit->setShowSeparator(false);
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1234,40"));
    edit->setShowSeparator(true);
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1.234"));

    // What is on screen differs from the edited text only by the separator:
    // the unfocused picture is that of a plain edit showing "1.234".
    QLineEdit plain(&window);
    // The focused-out edit is compared pixel for pixel with a plain QLineEdit of the same geometry
    // and alignment showing "1.234". It is also compared with one showing "1234", so the equality
    // check cannot pass just because both pictures are blank or alike.
    plain.setText(QStringLiteral("1.234"));
    plain.setAlignment(edit->alignment());
    plain.setGeometry(edit->geometry());
    plain.show();
    EXPECT_FALSE(edit->hasFocus());
    const QImage shown = edit->grab().toImage();
    const QImage expected = plain.grab().toImage();
    const QImage edited = [&] {
        QLineEdit raw(&window);
        raw.setText(QStringLiteral("1234"));
        raw.setAlignment(edit->alignment());
        raw.setGeometry(edit->geometry());
        raw.show();
        return raw.grab().toImage();
    }();
    EXPECT_NE(shown, edited);
    EXPECT_EQ(shown, expected);
}

TEST_F(NumEditTest, ChangingAlignmentOrValueWhileFocusedSelectsAll)
{
    enter();
    // End clears the selection first. Each setter must therefore select the whole text again by
    // itself for the checks to pass.
    QTest::keyClick(edit, Qt::Key_End);
    edit->setAlignment(Qt::AlignCenter);
    EXPECT_EQ(edit->selectedText(), edit->text());
    QTest::keyClick(edit, Qt::Key_End);
    edit->setValue(7);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("7,00"));
}

TEST_F(NumEditTest, TypingStopsAtTheVisibleWidth)
{
    // The fixed width only takes effect once the layout is activated. Without that, the edit could
    // still be wider than 60 when typing starts.
    edit->setFixedWidth(60);
    window.layout()->activate();
    enter();
    type("1234567890123456789");
    const QString typed = edit->text();
    // Keys that would push the text past the visible width are refused. What remains is a prefix
    // of the 19 digits and fits within the width.
    EXPECT_LT(typed.size(), 19);
    EXPECT_TRUE(QStringLiteral("1234567890123456789").startsWith(typed));
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(typed), edit->width());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), typed.left(typed.size() - 1)) << "deleting is never refused";
}

TEST_F(NumEditTest, EnglishSeparators)
{
    // The locale is switched after the fixture built the edit. Here the typed ',' becomes '.', and
    // the painted value groups with ','.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    edit->setValue(0);
    enter();
    type("1234,5");
    EXPECT_EQ(edit->text(), QStringLiteral("1234.5"));
    leave();
    EXPECT_EQ(edit->paintedText(), QStringLiteral("1,234.50"));
}

} // namespace

namespace {

// Text that does not come as keys: an input method's commit and the clipboard.
struct EnteredCase {
    // Used as the test-name suffix by the generator in INSTANTIATE_TEST_SUITE_P, so it must hold
    // only letters, digits and underscores.
    const char* name;
    const char* incoming;
    const char* expected;  // the text afterwards, typed over the whole selected "0,00"
    // Whether at least one beep is expected, meaning some incoming character was refused.
    bool beep;
};

class TextEntering : public NumEditTest, public ::testing::WithParamInterface<EnteredCase> {};

TEST_P(TextEntering, FollowsTheKeyRules)
{
    const EnteredCase& c = GetParam();
    // Each case runs twice: once as an input-method commit and once as a Ctrl+V paste. Clearing
    // the beeps, resetting to 0 and entering again make both runs start over a fully selected
    // "0,00".
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "paste" : "input method");
        seam.clear();
        edit->setValue(0);
        enter();
        if (paste) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.incoming));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.incoming));
            QApplication::sendEvent(edit, &commit);
        }
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(seam.beeps() > 0, c.beep);
        leave();
    }
}

// Letters, the second comma and excess decimals are refused with a beep, while the minus before
// ",7" is kept. A grouping dot in "1.234,56" is dropped silently. "3,14159" is cut to the two
// decimals.
INSTANTIATE_TEST_SUITE_P(
    NumEdit, TextEntering,
    ::testing::Values(EnteredCase{"Digits", "12", "12", false},
                      EnteredCase{"LettersAndSignsAreLeftOut", "xyz-,,7", "-,7", true},
                      EnteredCase{"GroupedFigure", "1.234,56", "1234,56", false},
                      EnteredCase{"TooManyDecimals", "3,14159", "3,14", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumEditTest, ReadOnlyChangesByNoKeyPasteOrInputMethod)
{
    edit->setValue(10);
    edit->setReadOnly(true);
    enter();
    // The caret is placed inside "10,00" so that each refused key, paste and commit would
    // otherwise have a place to insert.
    edit->setCursorPosition(2);
    type("-5,");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("7"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("10,00"));
    EXPECT_EQ(edit->value(), 10.0);

    // Copying still works.
    edit->selectAll();
    // Read-only blocks changes only: Ctrl+C after selecting all still copies the formatted text.
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("10,00"));
}

TEST_F(NumEditTest, ShiftInsertAndDropsDoNotBypassTheRules)
{
    enter();
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // Shift+Insert is the other paste shortcut, and it must filter "abc" just as Ctrl+V does.
    // Dropping text is disabled outright.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(edit->acceptDrops());
}

} // namespace
