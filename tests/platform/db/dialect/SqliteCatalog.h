#pragma once
// Test support: an in-memory SQLite database and a Catalog that describes its
// tables (read from the database itself, as the engine's catalog does) and a
// few package routines that the tests register as SQL functions.

#include "dbaccess/dialect/Translator.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialect_test {

// Type of a declared column type, as the engine maps it.
dbaccess::SqlType typeOfDeclared(std::string decl);

class SqliteCatalog : public dbaccess::dialect::Catalog {
public:
    explicit SqliteCatalog(sqlite3* db) : db_(db) {}
    std::optional<dbaccess::dialect::TableInfo> table(std::string_view name) const override;
    std::optional<dbaccess::RoutineInfo> routine(std::string_view name) const override;
    void addRoutine(const std::string& name, dbaccess::RoutineInfo info);

private:
    sqlite3* db_;
    std::map<std::string, dbaccess::RoutineInfo, dbaccess::CaseInsensitiveLess> routines_;
};

// Owns an in-memory database with the Oracle functions installed and LIKE
// case-sensitive, as the engine sets it up.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* handle() const { return db_; }
    void exec(const std::string& sql);  // native SQLite; fails the test on error
    dbaccess::SessionState session;

private:
    sqlite3* db_ = nullptr;
};

// What a statement gave: its columns as the adapter named and typed them, and
// its rows with every value rendered as text ("NULL"; numbers as 1.5, 3;
// dates as YYYY-MM-DD or YYYY-MM-DD HH:MM:SS).
struct Result {
    dbaccess::dialect::Translation translation;
    std::vector<dbaccess::dialect::ResultColumn> columns;
    std::vector<std::vector<std::string>> rows;
    long long changes = 0;
    std::string cell() const;  // the single value of a one-row, one-column result
};

using Params = std::map<std::string, dbaccess::Value, dbaccess::CaseInsensitiveLess>;

// Translates a statement in the dialect as the engine would (parameter types
// and the values of numbers and dates given to the adapter), runs every step
// on the database and returns the rows of the last one. Throws dbaccess::Error
// with SQLite's message when a step fails.
Result run(Database& db, const dbaccess::dialect::Catalog& catalog, const std::string& sql, const Params& params = {});

std::string readFile(const std::string& path);
std::string sourceDir();  // tests/platform/db/dialect in the source tree

} // namespace dialect_test
