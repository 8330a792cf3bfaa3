/*
 * Gives a connection's NativeAccess when its backend implements it, and otherwise throws ORA-01031
 * naming the backend.
 */
#include "dbaccess/NativeAccess.h"

#include "dbaccess/Error.h"

namespace dbaccess {

NativeAccess::~NativeAccess() = default;

NativeAccess& nativeAccess(Connection& connection)
{
    if (auto* native = dynamic_cast<NativeAccess*>(&connection))
        return *native;
    throw Error("ORA-01031: insufficient privileges (a " + connection.backend()
                + " session runs statements of the suite's dialect only)");
}

} // namespace dbaccess
