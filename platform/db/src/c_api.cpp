/*
 * Exposes the engine's Connection to C callers: a handle is a Connection pointer cast to the
 * opaque type, and every call runs inside guarded, which turns any exception into a stored
 * message. Failure shows as a null handle or -1, after which dbaccess_last_error gives the message
 * of the same thread's last call.
 */
#include "dbaccess/dbaccess.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"

#include <string>

// The opaque handle is the engine's Connection itself, so that a module given
// the handle works in the very session the host opened.
struct dbaccess_connection {
};

namespace {

// One per thread, so each caller reads the message of its own last call; it is cleared at the
// start of every guarded call.
thread_local std::string lastError;

dbaccess::Connection* toConnection(dbaccess_connection* c)
{
    return reinterpret_cast<dbaccess::Connection*>(c);
}

template <typename F>
long long guarded(F&& f)
{
    try {
        lastError.clear();
        return f();
    } catch (const std::exception& e) {
        lastError = e.what();
    } catch (...) {
        lastError = "unknown failure";
    }
    return -1;
}

} // namespace

extern "C" {

dbaccess_connection* dbaccess_open(const char* connection_string)
{
    dbaccess_connection* result = nullptr;
    guarded([&] {
        if (!connection_string)
            throw dbaccess::Error("ORA-12154: no connection string");
        result = reinterpret_cast<dbaccess_connection*>(dbaccess::Connection::open(connection_string).release());
        return 0LL;
    });
    return result;
}

long long dbaccess_execute(dbaccess_connection* conn, const char* sql)
{
    return dbaccess_execute_text_params(conn, sql, 0, nullptr, nullptr);
}

long long dbaccess_execute_text_params(dbaccess_connection* conn, const char* sql, int count, const char* const* names,
                                       const char* const* values)
{
    return guarded([&] {
        if (!conn || !sql)
            throw dbaccess::Error("ORA-03114: not connected to ORACLE");
        dbaccess::Bindings b;
        for (int i = 0; i < count; ++i) {
            // A missing or empty value binds NULL, in line with '' being NULL; the others bind as
            // text.
            std::string v = values && values[i] ? values[i] : "";
            b[names[i]] = v.empty() ? dbaccess::Value() : dbaccess::Value::fromText(v);
        }
        dbaccess::ResultSet r = toConnection(conn)->execute(sql, b);
        // A negative count is reported as 0, so -1 keeps meaning failure.
        return r.rowsAffected < 0 ? 0LL : r.rowsAffected;
    });
}

const char* dbaccess_last_error(void)
{
    return lastError.c_str();
}

void dbaccess_close(dbaccess_connection* conn)
{
    delete toConnection(conn);
}

} // extern "C"
