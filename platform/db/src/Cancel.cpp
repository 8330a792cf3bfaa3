#include "dbaccess/Cancel.h"

#include "dbaccess/Connection.h"

#include <algorithm>

namespace dbaccess {

Cancelled::Cancelled() : Error("ORA-01013: user requested cancel of current operation", "HY008")
{
}

void CancelToken::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_.store(true, std::memory_order_release);
    for (Interruptible* target : attached_)
        target->interrupt();
}

void CancelToken::throwIfCancelled() const
{
    if (isCancelled())
        throw Cancelled();
}

void CancelToken::attach(Interruptible* target)
{
    std::lock_guard lock(mutex_);
    if (isCancelled())
        throw Cancelled();
    attached_.push_back(target);
}

void CancelToken::detach(Interruptible* target) noexcept
{
    std::lock_guard lock(mutex_);
    if (const auto it = std::find(attached_.begin(), attached_.end(), target); it != attached_.end())
        attached_.erase(it);
}

CancelScope::CancelScope(CancelToken& token, Connection& session) : token_(token), target_(&session), session_(&session)
{
    // The session sees the token before a cancel can reach it: a statement
    // that starts between the two still finds the token cancelled. A scope
    // inside another one on the same session hands the outer token back.
    outerFlag_ = session.cancelFlag_.exchange(&token.cancelled_, std::memory_order_acq_rel);
    try {
        token.attach(target_);
    } catch (...) {
        session.cancelFlag_.store(outerFlag_, std::memory_order_release);
        throw;
    }
}

CancelScope::CancelScope(CancelToken& token, CancelToken& follower) : token_(token), target_(&follower)
{
    token.attach(target_);
}

CancelScope::~CancelScope()
{
    token_.detach(target_);
    if (session_)
        session_->cancelFlag_.store(outerFlag_, std::memory_order_release);
}

} // namespace dbaccess
