/*
 * Hands out the embedded schema script and runs it inside one savepoint, so a failing statement
 * leaves none of the script's tables behind.
 */
#include "suitedb/Schema.h"

#include "suitedb/Sqlite.h"

#include <cstddef>

namespace suitedb {

namespace detail {
extern const char kSchemaSql[];
extern const std::size_t kSchemaSqlSize;
} // namespace detail

std::string_view schemaSql()
{
    return {detail::kSchemaSql, detail::kSchemaSqlSize};
}

void createSchema(sqlite3* db)
{
    exec(db, "SAVEPOINT create_schema");
    try {
        exec(db, schemaSql());
    } catch (...) {
        // Undoes the partial schema and ends the savepoint before rethrowing.
        sqlite3_exec(db, "ROLLBACK TO create_schema; RELEASE create_schema", nullptr, nullptr, nullptr);
        throw;
    }
    exec(db, "RELEASE create_schema");
}

} // namespace suitedb
