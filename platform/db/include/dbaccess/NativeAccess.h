#pragma once
// What the stand-in's tools and the tests ask of a session beyond the suite's
// dialect: statements in the backend's own language (building and inspecting
// a stand-in database), and moving the session's server clock (SYSDATE). The
// module never includes this header: its statements are all in the suite's
// dialect, and a real server's clock is not the module's to move.

#include "dbaccess/Connection.h"

#include <string_view>

namespace dbaccess {

class NativeAccess {
public:
    virtual ~NativeAccess();

    // Runs statements of the backend's own language, unchanged; gives the
    // rows of the last one.
    virtual ResultSet executeNative(std::string_view sql, const Bindings& params = {}) = 0;

    // SYSDATE of this session = the local clock + days. A server whose clock
    // a session cannot move refuses (ORA-01031).
    virtual void setClockOffset(double days) = 0;

protected:
    NativeAccess() = default;
    NativeAccess(const NativeAccess&) = default;
    NativeAccess& operator=(const NativeAccess&) = default;
};

// The connection's native access; throws Error when its backend has none.
NativeAccess& nativeAccess(Connection& connection);

inline ResultSet executeNative(Connection& connection, std::string_view sql, const Bindings& params = {})
{
    return nativeAccess(connection).executeNative(sql, params);
}

inline void setClockOffset(Connection& connection, double days)
{
    nativeAccess(connection).setClockOffset(days);
}

} // namespace dbaccess
