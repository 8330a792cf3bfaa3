#pragma once
// The suite database's NUMBER arithmetic on the stand-in, exact: + - * /,
// ROUND, TRUNC, ordering, SUM and AVG (also over windows) computed on
// decimal::Decimal and handed back to SQLite in the form the value alone
// decides (README, "Exact numbers"):
//
//   a whole number within 64 bits      INTEGER
//   a double that reads back as it     REAL
//   anything else                      BLOB, Decimal::toBytes
//
// Equal values therefore always get equal SQLite values, so SQLite's own =,
// GROUP BY, DISTINCT and PARTITION BY stay exact over them.

#include "SqliteApi.h"

#include "decimal/Decimal.h"

#include <optional>
#include <string>

namespace dbaccess::dialect {

// Registers ora_add, ora_sub, ora_mul, ora_div, ora_round, ora_trunc,
// ora_compare and the aggregate and window functions ora_sum and ora_avg.
// Returns an SQLite code.
int installExactNumbers(sqlite3* db);

// A value as a NUMBER: INTEGER, REAL, a carried BLOB, or text as TO_NUMBER
// reads it. nullopt for NULL and ''. Throws decimal::NumberError
// (ORA-01722, or ORA-00932 for a BLOB that carries no number).
std::optional<decimal::Decimal> readNumber(sqlite3_value* v);

// The double nearest to a carried BLOB's value; nullopt for any other BLOB.
std::optional<double> carriedDouble(const void* bytes, int size);

// Sets the function's result to `d` in the form above.
void resultDecimal(sqlite3_context* ctx, const decimal::Decimal& d);

} // namespace dbaccess::dialect
