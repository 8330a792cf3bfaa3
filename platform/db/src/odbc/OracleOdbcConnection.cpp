/*
 * Runs SQL against an Oracle server over an ODBC session whose dates travel as timestamps. The
 * constructor fixes the session's user from the driver's SQL_USER_NAME, upper-cased, falling back
 * to the connection string's UID. execute rewrites named parameters into positional markers under
 * the busy lock and then normalises the row count. setClockOffset always refuses.
 */
#include "OracleOdbcConnection.h"

#include "Placeholders.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

namespace dbaccess::odbc {

namespace {

bool isDml(const std::string& keyword)
{
    return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "MERGE";
}

} // namespace

OracleOdbcConnection::OracleOdbcConnection(OdbcLink link, const ConnectionString& cs)
    : OdbcSession(std::move(link), DateForm::Timestamp)
{
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    // The reported length may exceed what fit in the buffer when the name was truncated, so the
    // view is clamped to the 255 characters that can hold text before the terminator.
    if (SQL_SUCCEEDED(SQLGetInfo(nativeHandle(), SQL_USER_NAME, buffer, sizeof buffer, &length)) && length > 0)
        user_ = asciiUpper(std::string_view(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1)));
    if (user_.empty())
        user_ = asciiUpper(cs.value("UID").value_or(""));
}

ResultSet OracleOdbcConnection::execute(std::string_view sql, const Bindings& params)
{
    std::lock_guard lock(busy());
    checkOpen();
    // Each occurrence of a name gets its own marker: ":a = :a" becomes "? = ?" with sources {"a",
    // "a"}, and the value is bound twice.
    const PositionalStatement<std::string> statement = positionalFromNamed(sql);
    ResultSet r = run(statement.sql, namedValues(statement.sources, params), Reading::Server);
    // A query's count is -1; only DML reports rows changed (a block's count
    // is whatever the driver makes of it).
    if (!r.columns.empty())
        r.rowsAffected = -1;
    else if (!isDml(firstKeyword(sql)))
        r.rowsAffected = 0;
    return r;
}

void OracleOdbcConnection::setClockOffset(double)
{
    checkOpen();
    // checkOpen runs first, so its check takes precedence over the refusal.
    throw Error("ORA-01031: insufficient privileges (the clock of an Oracle server cannot be moved from a session)", "42000");
}

} // namespace dbaccess::odbc
