/*
 * Thin wrappers over the SQLite C API that turn failures into Error exceptions carrying SQLite's
 * own message. SqliteDb owns one connection and moves but never copies it; exec runs whole
 * scripts; Statement owns one prepared statement, binds by chained calls, steps and reads columns
 * of the current row. Callers bind, then step until false or call run, which also resets the
 * statement for reuse. quoteIdentifier builds the quoted names the other files splice into SQL.
 */
#include "suitedb/Sqlite.h"

#include <utility>

namespace suitedb {

// With no handle there is no connection to ask, so the text "out of memory" stands in for SQLite's
// message.
void throwSqlite(sqlite3* db, std::string_view what)
{
    std::string msg(what);
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : "out of memory";
    throw Error(msg);
}

SqliteDb::SqliteDb(const std::string& path, int flags)
{
    // On failure SQLite may still hand back a handle that holds the error text; it is read and
    // then closed before throwing.
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Error(msg);
    }
    // Errors then carry extended result codes instead of only the primary ones.
    sqlite3_extended_result_codes(db_, 1);
}

SqliteDb::~SqliteDb()
{
    close();
}

// The source is left null, so only one object ever closes the connection.
SqliteDb::SqliteDb(SqliteDb&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept
{
    // Without this check a self-move would close the connection and then keep the dangling handle.
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

void SqliteDb::close()
{
    if (db_) {
        // close_v2 defers the real close until the connection's statements are finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteDb::exec(std::string_view sql)
{
    suitedb::exec(db_, sql);
}

void exec(sqlite3* db, std::string_view sql)
{
    // Copied because sqlite3_exec needs a NUL-terminated string, which a string_view need not be.
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite allocated err, so it is freed with sqlite3_free once copied into msg.
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw Error(msg);
    }
}

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The tail is not asked for, so only the first statement of sql is prepared.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        throwSqlite(db, "cannot prepare a statement");
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(int index, std::int64_t v)
{
    if (sqlite3_bind_int64(stmt_, index, v) != SQLITE_OK)
        throwSqlite(db_, "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, double v)
{
    if (sqlite3_bind_double(stmt_, index, v) != SQLITE_OK)
        throwSqlite(db_, "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view v)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may die right after
    // bind.
    if (sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        throwSqlite(db_, "cannot bind");
    return *this;
}

Statement& Statement::bind(int index, const std::vector<std::uint8_t>& blob)
{
    if (sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        throwSqlite(db_, "cannot bind");
    return *this;
}

Statement& Statement::bindNull(int index)
{
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK)
        throwSqlite(db_, "cannot bind");
    return *this;
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqlite(db_, "statement failed");
}

void Statement::run()
{
    // Steps to the end, dropping any rows, then resets and clears bindings so the statement can be
    // bound and run again.
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::text(int column) const
{
    // A NULL column gives a null pointer and comes back as an empty string; the byte count is read
    // after the text so it matches it.
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::vector<std::uint8_t> Statement::blob(int column) const
{
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    // A NULL column and a zero-length blob both come back empty.
    return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, column)) : std::vector<std::uint8_t>();
}

std::string quoteIdentifier(std::string_view name)
{
    // Each double quote is doubled: a"b becomes "a""b".
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    q += '"';
    return q;
}

} // namespace suitedb
