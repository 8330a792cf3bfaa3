#pragma once
// The stand-in suite database's objects: every table the module reads or
// writes, under the suite's qualified names ("ORVEX_FIS.EMPRESA").

#include <sqlite3.h>

#include <string_view>

namespace suitedb {

// The schema as SQLite SQL, as kept in the source tree (suitedb/schema.sql).
std::string_view schemaSql();

// Creates every object of the stand-in database in an empty database, all or
// nothing.
void createSchema(sqlite3* db);

// Table names of the stand-in's own objects, which the suite does not have.
inline constexpr std::string_view kRolePasswordTable = "ORVEX.SENHA_ROLE";
inline constexpr std::string_view kPendingRejectionsTable = "ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE";

} // namespace suitedb
