/*
 * Tests runGuarded, which runs a callable and returns true only when it finishes without throwing.
 * A SilentAbort is dropped without a trace. Any other exception goes to the process-wide exception
 * hook, or, when no hook is set, to an error box through the installed dialog seam. If the hook
 * itself throws, its own error is shown in the box. connectGuarded applies the same handling to Qt
 * slots, and guarded drops extra call arguments.
 */
#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A scripted seam and a recording hook for each test; both are process-wide,
// so each test puts them back.
class GuardTest : public ::testing::Test {
protected:
    // The hook is process-wide, so it is cleared before and after every test. A hook left
    // installed would change where a later test's errors go.
    void SetUp() override { ui::setExceptionHook({}); }
    void TearDown() override { ui::setExceptionHook({}); }

    void recordHook()
    {
        ui::setExceptionHook([this](const std::exception& e) { hooked.emplace_back(e.what()); });
    }

    ui::ScriptedDialogs seam;
    // installed is declared after seam, so it is destroyed first and restores the previous seam
    // while seam is still alive.
    ui::ScopedDialogs installed{seam};
    std::vector<std::string> hooked;
};

TEST_F(GuardTest, SilentAbortIsDroppedWithoutHookOrMessage)
{
    recordHook();
    EXPECT_FALSE(ui::runGuarded([] { ui::abortSilently(); }));
    // The silent abort is repeated with no hook installed. If it were not dropped, it would show
    // up as a recorded message box.
    ui::setExceptionHook({});
    EXPECT_FALSE(ui::runGuarded([] { throw ui::SilentAbort{}; }));
    EXPECT_TRUE(hooked.empty());
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(GuardTest, OtherErrorsReachTheHookAndNothingElse)
{
    recordHook();
    EXPECT_TRUE(ui::runGuarded([] {}));
    EXPECT_FALSE(ui::runGuarded([] { throw std::runtime_error("ORA-00942: tabela não existe"); }));
    // An exception that is not a std::exception reaches the hook as UnknownException's text.
    EXPECT_FALSE(ui::runGuarded([] { throw 42; }));
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0], "ORA-00942: tabela não existe");
    EXPECT_EQ(hooked[1], ui::UnknownException{}.what());
    EXPECT_TRUE(seam.messages().empty());
}

TEST_F(GuardTest, WithoutHookTheTextGoesToAPlainErrorBox)
{
    // No hook is installed (SetUp cleared it), so the error text goes to the box.
    ui::runGuarded([] { throw std::runtime_error("falhou"); });
    ASSERT_EQ(seam.messages().size(), 1u);
    EXPECT_EQ(seam.messages()[0].text, QStringLiteral("falhou"));
    EXPECT_EQ(seam.messages()[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(seam.messages()[0].buttons, ui::Buttons(ui::Button::Ok));
}

TEST_F(GuardTest, AFailingHookFallsBackToTheBox)
{
    ui::setExceptionHook([](const std::exception&) { throw std::runtime_error("hook broke"); });
    EXPECT_NO_THROW(ui::runGuarded([] { throw std::runtime_error("original"); }));
    ASSERT_EQ(seam.messages().size(), 1u);
    // The box shows the hook's failure, not the original error, and runGuarded still does not
    // throw.
    EXPECT_EQ(seam.messages()[0].text, QStringLiteral("hook broke"));
}

// A window's handler connected under the guard: the signal's extra argument
// is dropped, the handler's error reaches the hook, and the emitter goes on.
class Handlers : public QObject {
public:
    int clicks = 0;
    void onClick()
    {
        ++clicks;
        throw std::runtime_error("handler failed");
    }
};

TEST_F(GuardTest, ConnectedHandlersNeverLetAnExceptionOut)
{
    recordHook();
    QPushButton button;
    Handlers handlers;
    // clicked carries a checked flag that onClick does not take; connectGuarded drops it.
    ui::connectGuarded(&button, &QPushButton::clicked, &handlers, &Handlers::onClick);
    int checkedSeen = -1;
    ui::connectGuarded(&button, &QPushButton::toggled, &handlers,
                       [&](bool checked) { checkedSeen = checked ? 1 : 0; ui::abortSilently(); });
    // The button is made checkable after connecting, so one click emits both toggled (with true)
    // and clicked.
    button.setCheckable(true);
    EXPECT_NO_THROW(button.click());
    EXPECT_EQ(handlers.clicks, 1);
    EXPECT_EQ(checkedSeen, 1);
    // Only the handler's runtime error reaches the hook. The silent abort raised in the toggled
    // handler leaves nothing behind.
    ASSERT_EQ(hooked.size(), 1u);
    EXPECT_EQ(hooked[0], "handler failed");
}

TEST_F(GuardTest, GuardedCallablePassesTheArgumentsItTakes)
{
    int sum = 0;
    auto twoArgs = ui::guarded([&](int a, int b) { sum = a + b; });
    // The trailing argument is dropped, so the callable gets only the first two: 2 + 3 = 5.
    twoArgs(2, 3, 100);  // the third is more than the callable takes
    EXPECT_EQ(sum, 5);
}

} // namespace
