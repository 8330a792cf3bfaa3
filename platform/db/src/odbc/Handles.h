#pragma once
// Owners of ODBC handles, each released on every path, and the diagnostic
// records a failed call leaves on its handle.

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace dbaccess::odbc {

// The first error record of a handle (warnings, SQLSTATE class 01, skipped).
struct Diagnostic {
    std::string sqlState;     // five characters, e.g. "42S02"; empty when the handle holds no record
    SQLINTEGER nativeError = 0;
    std::string message;      // the driver's message without its "[vendor][component]" tags
};
Diagnostic diagnosticOf(SQLSMALLINT handleType, SQLHANDLE handle);

// "[unixODBC][Driver Manager]Data source name not found" gives
// "Data source name not found".
std::string withoutVendorTags(std::string message);

class Environment {
public:
    Environment();  // ODBC 3 behaviour; throws Error when the driver manager refuses
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    SQLHENV get() const { return handle_; }

private:
    SQLHENV handle_ = SQL_NULL_HENV;
};

// A connection handle; disconnects (when connected) and is freed on destruction.
class Link {
public:
    explicit Link(const Environment& env);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    SQLHDBC get() const { return handle_; }
    void setConnected() { connected_ = true; }
    void disconnect();

private:
    SQLHDBC handle_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

// A statement handle, freed (with its cursor and bound parameters) on destruction.
class StatementHandle {
public:
    explicit StatementHandle(SQLHSTMT handle) : handle_(handle) {}
    ~StatementHandle();
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_;
};

} // namespace dbaccess::odbc
