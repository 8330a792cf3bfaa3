#pragma once
// The silent abort: a check that failed has already told the user (a warning
// box, the focus on the field concerned) and ends the action with this
// exception, which the application-wide handler drops without a word.

#include <exception>

namespace ui {

class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently()
{
    throw SilentAbort{};
}

} // namespace ui
