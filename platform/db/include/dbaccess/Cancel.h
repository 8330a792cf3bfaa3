#pragma once
// Stopping a request's statements while they run: a window's Cancel button
// (on the GUI thread) cancels a token, and every statement that runs under
// that token stops in the database (the embedded database's interrupt, the
// ODBC driver's cancel) and fails with Cancelled, which nobody reports: the
// user asked for it.

#include "dbaccess/Error.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace dbaccess {

class Connection;

// A statement stopped because its request was cancelled.
class Cancelled : public Error {
public:
    Cancelled();  // "ORA-01013: user requested cancel of current operation"
};

// Something a cancel stops: a session running a statement, or another token.
class Interruptible {
public:
    virtual ~Interruptible() = default;

private:
    friend class CancelToken;
    // Called from the cancelling thread while the object is attached to the
    // token (it cannot go away meanwhile); must not throw nor block for long.
    virtual void interrupt() noexcept = 0;
};

// One request's cancel. Thread-safe: cancel() may come from any thread while
// other threads run the request's statements. A token is cancelled once and
// for ever; a new request takes a new token.
class CancelToken : private Interruptible {
public:
    CancelToken() = default;
    ~CancelToken() override = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Stops the statements running under the token now and makes every later
    // one fail with Cancelled before it starts. Any number of calls.
    void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // Throws Cancelled once cancel() was called.
    void throwIfCancelled() const;

private:
    friend class CancelScope;
    void interrupt() noexcept override { cancel(); }
    void attach(Interruptible* target);  // throws Cancelled when already cancelled
    void detach(Interruptible* target) noexcept;

    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;  // guards attached_, and keeps each attached target alive while cancel() reaches it
    std::vector<Interruptible*> attached_;
};

// While a scope lives, cancelling `token` stops what it names:
//  - a session: the statements the connection runs (on whichever thread) stop
//    and fail with Cancelled;
//  - another token, which is cancelled with it (an engine call that also
//    stops its own statements for reasons of its own follows the caller's).
// Constructing the scope throws Cancelled when the token is already cancelled.
// The connection must outlive the scope and must run one request at a time.
class CancelScope {
public:
    CancelScope(CancelToken& token, Connection& session);
    CancelScope(CancelToken& token, CancelToken& follower);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    CancelToken& token_;
    Interruptible* target_;
    Connection* session_ = nullptr;
    const std::atomic<bool>* outerFlag_ = nullptr;
};

} // namespace dbaccess
