#pragma once
// Every event handler of the module's windows runs under the guard, so that no
// exception ever crosses Qt's event loop:
//   - the silent abort is dropped;
//   - any other std::exception goes to the application-wide exception hook
//     (the error window's Translate, once the module's DBSync has set it); with
//     no hook, its text is shown in a plain message box through the dialog seam;
//   - anything else is reported as an unknown error the same way.

#include "ui/SilentAbort.h"

#include <QObject>

#include <exception>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ui {

using ExceptionHook = std::function<void(const std::exception&)>;

// The process-wide hook; empty until the module sets it.
void setExceptionHook(ExceptionHook hook);
const ExceptionHook& exceptionHook();

// What a non-standard exception becomes on its way to the hook.
class UnknownException : public std::runtime_error {
public:
    UnknownException() : std::runtime_error("Exceção desconhecida") {}
};

// Hands one error to the hook, or to a plain message box without one. Never
// throws: a hook that fails itself falls back to the message box.
void dispatchException(const std::exception& error) noexcept;

// Handles the exception in flight (call from a catch block).
void dispatchCurrentException() noexcept;

// Runs f under the guard. Returns true when f finished without an exception.
template <class F>
bool runGuarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        dispatchCurrentException();
        return false;
    }
}

namespace detail {

// Calls f with the longest leading part of args it accepts, as Qt does when a
// slot takes fewer arguments than its signal sends.
template <class F, class Tuple, std::size_t... I>
void invokeLeading(F& f, Tuple& args, std::index_sequence<I...>)
{
    if constexpr (std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>) {
        std::invoke(f, std::get<I>(args)...);
    } else if constexpr (sizeof...(I) > 0) {
        invokeLeading(f, args, std::make_index_sequence<sizeof...(I) - 1>{});
    } else {
        static_assert(sizeof...(I) > 0, "the handler accepts none of the signal's arguments");
    }
}

} // namespace detail

// A callable that runs f under the guard, passing on as many of its arguments
// as f accepts.
template <class F>
auto guarded(F f)
{
    return [f = std::move(f)](auto&&... args) mutable {
        runGuarded([&] {
            auto tuple = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            detail::invokeLeading(f, tuple, std::make_index_sequence<sizeof...(args)>{});
        });
    };
}

// Connects a signal to a member handler that runs under the guard:
//   ui::connectGuarded(B_Sair, &QAbstractButton::clicked, this, &X::B_SairClick);
template <class Sender, class Signal, class Receiver, class R, class C, class... Args>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver,
                                       R (C::*handler)(Args...),
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    static_assert(std::is_base_of_v<C, Receiver>, "the handler must belong to the receiver");
    return QObject::connect(sender, signal, receiver,
                            guarded([receiver, handler](Args... args) {
                                (receiver->*handler)(std::forward<Args>(args)...);
                            }),
                            type);
}

// Connects a signal to any callable that runs under the guard; context ends
// the connection when it is destroyed.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, const QObject* context, F f,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, context, guarded(std::move(f)), type);
}

} // namespace ui
