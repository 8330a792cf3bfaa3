#pragma once
// ora_group_sums, the table function through which the adapter groups a
// branch of a report's movement view by hashing instead of sorting:
//
//   SELECT c0, c1, c2 FROM ora_group_sums('SELECT day, species, weight FROM ...', 2, ?1, ?2)
//
// runs the read-only query (its parameters ?1.. bound to the arguments after
// the count), groups its rows on the first `keys` columns as GROUP BY would
// (NULLs together, 1 and 1.0 together) and gives one row per group: the keys,
// then the exact SUM of each further column as the suite database gives it
// (NULL when every value is NULL; the value in ExactNumbers.h's forms). The
// groups come in the order of their first row.
//
// SQLite's GROUP BY sorts every row (about a microsecond each for the report's
// million movements a year); a hash table of the few thousand groups does not.

#include "FunctionNames.h"
#include "SqliteApi.h"

namespace dbaccess::dialect {

// Result columns c0.. that one call can give, and parameters it can bind.
inline constexpr int kGroupSumsColumns = fn::kGroupSumsColumns;
inline constexpr int kGroupSumsParameters = fn::kGroupSumsParameters;

// Registers the table function on a connection. Returns an SQLite code.
int installGroupSums(sqlite3* db);

} // namespace dbaccess::dialect
