#pragma once
// The type pass: Oracle's type of every expression and result column.
//
// Takes: a resolved tree and the types of the bound parameters.
// Guarantees: every expression carries the type Oracle gives it (a number,
// text, date or blob; NULL for what is NULL whatever the row; unknown only
// for an unbound parameter and what it reaches); every conversion Oracle
// makes implicitly is a Conversion node (text compared with a date, a number
// written into text, ...), except a text constant compared with a number,
// which the fold pass converts; mixed types Oracle refuses are refused with
// its message (ORA-00932, ORA-01790, ORA-00975). Types never depend on the
// values bound: the same statement is typed alike for any values.

#include "tree/BoundTree.h"

#include "dbaccess/dialect/Translator.h"

namespace dbaccess::dialect {

void typeTree(BoundScript& script, const ParamMap& params);

} // namespace dbaccess::dialect
