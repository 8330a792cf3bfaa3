#include "ui/Guard.h"

#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QString>

namespace ui {

namespace {

ExceptionHook& hookSlot()
{
    static ExceptionHook hook;
    return hook;
}

void showPlain(const std::exception& error) noexcept
{
    try {
        showMessage(QString::fromUtf8(error.what()), QCoreApplication::applicationName(),
                    MessageIcon::Error, Button::Ok);
    } catch (...) {
        // Nothing is left to tell the user with; the event loop must go on.
    }
}

} // namespace

void setExceptionHook(ExceptionHook hook)
{
    hookSlot() = std::move(hook);
}

const ExceptionHook& exceptionHook()
{
    return hookSlot();
}

void dispatchException(const std::exception& error) noexcept
{
    if (dynamic_cast<const SilentAbort*>(&error))
        return;
    const ExceptionHook& hook = hookSlot();
    if (!hook) {
        showPlain(error);
        return;
    }
    try {
        // A copy: the hook may replace itself while it runs.
        ExceptionHook current = hook;
        current(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& failure) {
        showPlain(failure);
    } catch (...) {
        showPlain(UnknownException{});
    }
}

void dispatchCurrentException() noexcept
{
    try {
        throw;
    } catch (const SilentAbort&) {
    } catch (const std::exception& error) {
        dispatchException(error);
    } catch (...) {
        dispatchException(UnknownException{});
    }
}

} // namespace ui
