#pragma once
// What every connection that answers the suite's dialect from a SQLite
// database shares, whether the engine opens the file itself or reaches it
// through an ODBC driver: how values cross (dates as Julian days), how result
// columns are typed, what the adapter is told of the parameters, the cache of
// translations, and the Oracle-style messages of SQLite's failures.

#include "dbaccess/Connection.h"
#include "dbaccess/dialect/Translator.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dbaccess {

// One value as SQLite holds it: NULL, INTEGER, REAL, TEXT or BLOB.
using SqliteCell = std::variant<std::monostate, std::int64_t, double, std::string, Blob>;

// The module's value of a cell whose column the adapter typed as `type`: a
// Date column's Julian day becomes a date-time (text in ISO form too), a
// Number column's integer a float, a Text column's number its text.
Value valueOfCell(SqliteCell cell, SqlType type);

SqlType sqlTypeOf(const Value& v);
FieldType fieldTypeOf(SqlType t);

// The adapter's type of a column from its declared type ("VARCHAR2(40)", "DATE").
SqlType sqlTypeOfDeclared(std::string declared);

// What the adapter is told of the bound parameters: their types, and the
// values of numbers and dates (which it may fold into the statement).
dialect::ParamMap paramInfoFor(const Bindings& params);

// A column the adapter could not type takes the type of its first value;
// numbers of the suite's database are floating-point fields.
void typeColumnsFromValues(ResultSet& result);


// Finds a table or view by name without regard to case, in the file and in
// the connection's temporary objects; ?1 is the name.
inline constexpr const char* kSqliteTableLookup =
    "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
    "UNION ALL SELECT name FROM sqlite_temp_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";

// Run on every new connection: Oracle's LIKE tells upper and lower case apart,
// and the one-row table of the suite's database exists per connection,
// outside the file.
inline constexpr const char* kSqliteSessionSetup[] = {
    "PRAGMA case_sensitive_like = ON",
    "CREATE TEMP VIEW IF NOT EXISTS \"DUAL\" AS SELECT 'X' AS \"DUMMY\"",
};

// The message the suite's database would give for a SQLite failure (SQLite's
// message and result code). Never includes statement text or bound values.
struct SqliteFailure {
    std::string message;
    bool connectionLost = false;  // the database can no longer be used
    bool cancelled = false;       // the statement was interrupted: its request was cancelled
};
SqliteFailure oracleStyleFailure(const std::string& sqliteMessage, int resultCode);

// Runs the adapter's translation of one statement: a query gives its rows, a
// DML statement the rows it changed, and a block runs all its statements or,
// inside a savepoint, none of them. runStep runs one SQLite statement;
// runPlain one statement without parameters.
ResultSet runTranslation(const dialect::Translation& translation,
                         const std::function<ResultSet(const dialect::Step& step, bool wantRows)>& runStep,
                         const std::function<void(const char* sql)>& runPlain);

// Recently used translations (at most 64). A statement is found by its text
// and its parameters' types and kinds of value; among its translations, the
// one made with the same values of the parameters that translation depends
// on. A translation that depends on no value serves every value: the per-day
// statements of a report are translated once for the whole period.
class TranslationCache {
public:
    const dialect::Translation& get(std::string_view sql, const dialect::ParamMap& params, const dialect::Catalog& catalog);
    void clear();
    std::size_t size() const { return entries_.size(); }  // translations held

private:
    struct Entry {
        std::string statement;  // text, parameter types and kinds of value
        std::string values;     // the values the translation depends on
        dialect::Translation translation;
    };
    using Entries = std::list<Entry>;
    Entries entries_;  // most recently used first
    std::unordered_map<std::string, std::vector<Entries::iterator>> index_;  // by statement
};

} // namespace dbaccess
