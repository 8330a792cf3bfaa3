#pragma once
// Thin owners of SQLite handles for the tools that build the stand-in
// database. They write SQLite's own SQL; statements in the suite's dialect go
// through the data-access engine instead.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace suitedb {

// A failure while building or reading the stand-in database file.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws Error with SQLite's message for the handle, prefixed with `what`.
[[noreturn]] void throwSqlite(sqlite3* db, std::string_view what);

// Runs one or more statements without parameters; throws Error on failure.
void exec(sqlite3* db, std::string_view sql);

// An open SQLite database, closed on destruction.
class SqliteDb {
public:
    SqliteDb() = default;
    // flags: SQLITE_OPEN_* (read-write without create by default).
    explicit SqliteDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE);
    ~SqliteDb();
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    sqlite3* get() const { return db_; }
    void exec(std::string_view sql);  // one or more statements without parameters
    void close();

private:
    sqlite3* db_ = nullptr;
};

// A prepared statement, finalized on destruction. Parameters count from 1,
// columns from 0.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t v);
    Statement& bind(int index, int v) { return bind(index, static_cast<std::int64_t>(v)); }
    Statement& bind(int index, double v);
    Statement& bind(int index, std::string_view v);   // text, also when empty
    Statement& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
    Statement& bind(int index, const std::vector<std::uint8_t>& blob);
    Statement& bindNull(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& v) { return v ? bind(index, *v) : bindNull(index); }

    // True while a row is available; false when done. Throws on error.
    bool step();
    // Runs a statement that returns no rows, then resets it for the next run.
    void run();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    std::vector<std::uint8_t> blob(int column) const;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Double quotes an identifier for SQLite ("ORVEX_FIS.EMPRESA").
std::string quoteIdentifier(std::string_view name);

} // namespace suitedb
