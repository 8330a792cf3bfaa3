/*
 * Reads ODBC diagnostic records and owns the environment, connection and statement handles.
 * diagnosticOf walks a handle's records in order and returns the first one whose SQLSTATE is not a
 * warning, or else the first warning, with the driver's bracketed tags removed by
 * withoutVendorTags. Environment sets ODBC 3 behaviour when it is built, a Link is allocated from
 * it, and each destructor releases its own handle.
 */
#include "Handles.h"

#include "dbaccess/Error.h"

#include <algorithm>

namespace dbaccess::odbc {

std::string withoutVendorTags(std::string message)
{
    std::size_t start = 0;
    // Only leading bracketed groups are stripped: "[a][b]msg" gives "msg". A '[' with no closing
    // ']' stops the loop and keeps the text from that bracket on.
    while (start < message.size() && message[start] == '[') {
        const auto close = message.find(']', start);
        if (close == std::string::npos)
            break;
        start = close + 1;
    }
    message.erase(0, start);
    return message;
}

Diagnostic diagnosticOf(SQLSMALLINT handleType, SQLHANDLE handle)
{
    Diagnostic first;
    // Records are numbered from 1, and the loop ends at the first record SQLGetDiagRec cannot
    // return, such as one past the last.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::string text(512, '\0');
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            // The message was longer than the buffer: read the record again in full.
            text.assign(static_cast<std::size_t>(length) + 1, '\0');
            rc = SQLGetDiagRec(handleType, handle, record, state, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                               static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // The text is cut to the reported length, never past the buffer, which drops the padding
        // zeros.
        text.resize(std::min<std::size_t>(static_cast<std::size_t>(length), text.size()));
        Diagnostic d{reinterpret_cast<const char*>(state), native, withoutVendorTags(std::move(text))};
        // SQLSTATE class 01 marks a warning. The first warning is kept in case no error follows,
        // and the first record that is not a warning is returned at once.
        const bool warning = d.sqlState.rfind("01", 0) == 0;
        if (!warning)
            return d;
        if (first.sqlState.empty())
            first = std::move(d);
    }
    // sqlState stays empty when the handle held no readable record.
    return first;
}

Environment::Environment()
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle_)))
        throw Error("ORA-12154: the ODBC driver manager could not allocate an environment", "HY001");
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(handle_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        const Diagnostic d = diagnosticOf(SQL_HANDLE_ENV, handle_);
        // The handle is freed here because the destructor does not run when a constructor throws.
        SQLFreeHandle(SQL_HANDLE_ENV, handle_);
        throw Error("ORA-12154: " + d.message, d.sqlState);
    }
}

Environment::~Environment()
{
    SQLFreeHandle(SQL_HANDLE_ENV, handle_);
}

Link::Link(const Environment& env)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env.get(), &handle_))) {
        // A failed allocation leaves its diagnostic on the environment handle, so that handle is
        // read.
        const Diagnostic d = diagnosticOf(SQL_HANDLE_ENV, env.get());
        throw Error("ORA-12154: " + d.message, d.sqlState);
    }
}

void Link::disconnect()
{
    if (connected_) {
        // The flag is cleared first, so a second call, or the destructor after an explicit
        // disconnect, does nothing.
        connected_ = false;
        // A link that is already gone refuses; there is nothing more to release.
        SQLDisconnect(handle_);
    }
}

Link::~Link()
{
    disconnect();
    SQLFreeHandle(SQL_HANDLE_DBC, handle_);
}

StatementHandle::~StatementHandle()
{
    if (handle_ != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

} // namespace dbaccess::odbc
