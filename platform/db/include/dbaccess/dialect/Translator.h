#pragma once
// The Oracle-dialect adapter: turns a statement written in the suite's dialect
// into SQLite statements that give Oracle's answer, with the Oracle type of
// every result column.
//
// The statement is parsed into a typed syntax tree and printed back as SQLite
// SQL. Named parameters become numbered SQLite parameters (?1, ?2, ...), one
// number per distinct name (names compare without regard to case), so one
// binding serves every occurrence. Unsupported syntax throws dbaccess::Error
// naming the construct; a statement is never silently changed in meaning.

#include "dbaccess/Session.h"
#include "dbaccess/Value.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace dbaccess::dialect {

struct ColumnInfo {
    std::string name;     // as stored, e.g. "DATA_ABATE"
    SqlType type = SqlType::Unknown;
};

struct TableInfo {
    std::string sqliteName;           // the SQLite table or view, e.g. "ORVEX_PEC.REGISTRO_ABATE"
    std::vector<ColumnInfo> columns;  // in table order
};

// What the adapter needs to know of the database.
class Catalog {
public:
    virtual ~Catalog() = default;
    // A table or view by the name the statement uses ("ORVEX_FIS.EMPRESA",
    // "orvex_fis.empresa", "DUAL"); case-insensitive. nullopt when unknown.
    virtual std::optional<TableInfo> table(std::string_view name) const = 0;
    // A package routine by its dotted name; nullopt when unknown.
    virtual std::optional<RoutineInfo> routine(std::string_view name) const = 0;
};

// What is known of a parameter when the statement is translated. The value is
// given for numbers and dates so that the adapter may fold constant
// expressions (trunc(:DATA_BASE)+0.99999); text values are never inlined.
struct ParamInfo {
    SqlType type = SqlType::Unknown;
    std::optional<Value> value;
};
using ParamMap = std::map<std::string, ParamInfo, CaseInsensitiveLess>;

struct ResultColumn {
    std::string name;   // as Oracle names it: unquoted aliases and columns upper case
    SqlType type = SqlType::Unknown;
};

// One SQLite statement to run.
struct Step {
    std::string sql;                       // SQLite SQL with ?N parameters
    std::vector<std::string> parameters;   // parameters[N-1] is the name bound to ?N
    std::vector<ResultColumn> columns;     // empty for statements that return no rows
    // Values extracted from the statement text itself and bound by position
    // after the named ones (e.g. the password of SET ROLE), so they never
    // appear in SQL text or in an error message.
    std::vector<Value> hiddenValues;
};

struct Translation {
    enum class Kind { Query, Dml, Block, SetRole, Other };
    Kind kind = Kind::Other;
    // A query or a single DML statement: one step. A block BEGIN ... END;:
    // its statements in order, to be run all or nothing.
    std::vector<Step> steps;
    // Every parameter name the statement uses, upper case, in order of first use.
    std::vector<std::string> parameterNames;
    // The parameters whose values the translation depends on (folded into a
    // literal, or deciding what was printed), upper case, sorted. The same
    // translation holds for any values of the other parameters, as long as
    // each keeps its type and its kind of value (none given, NULL, integer,
    // finite or non-finite floating-point number, date-time): the kind alone
    // decides whether a value is known to the adapter at all.
    std::vector<std::string> valueDependentParameters;
    // The rewrites for speed that reshaped the statement, by name, in the
    // order they ran (README.md, "Rewrites for speed").
    std::vector<std::string> rewrites;
};

Translation translate(std::string_view oracleSql, const Catalog& catalog, const ParamMap& params);

// A name double-quoted for SQLite (inner double quotes doubled), as the
// printed statements write every table and column.
std::string quoteIdentifier(std::string_view name);

// Installs the SQL functions that translated statements call (ora_* helpers:
// DECODE support, NVL typing, TRUNC, TO_CHAR, ROUND, concatenation, SYSDATE,
// USER, exact division, ...) into a SQLite connection. `session` must outlive
// the connection. Returns SQLITE_OK or an SQLite error code.
int installOracleFunctions(sqlite3* db, SessionState* session);

} // namespace dbaccess::dialect
