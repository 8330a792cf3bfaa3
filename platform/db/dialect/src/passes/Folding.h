#pragma once
// The fold pass: what the statement's literals and the bound number and date
// parameters make constant is computed now.
//
// Takes: a typed tree and the parameters' values.
// Guarantees: an expression of constants is one literal (Oracle's arithmetic,
// conversions, ROUND, TRUNC, TO_CHAR of dates, ...); a CASE, DECODE, NVL,
// NVL2 or COALESCE that the known values decide is the branch they choose;
// nested NVLs are one COALESCE; a text constant compared with a number is
// the number it spells; ROWNUM bounds are a row limit. A division by zero is
// left to run time, where it fails as in Oracle. Text values never enter the
// statement. Every parameter whose value decided anything is named in the
// result, so that a translation is shared by all values of the others.

#include "tree/BoundTree.h"

#include "dbaccess/dialect/Translator.h"

#include <string>
#include <vector>

namespace dbaccess::dialect {

// Returns the parameters whose values the folded tree depends on, upper
// case, sorted.
std::vector<std::string> foldTree(BoundScript& script, const ParamMap& params);

} // namespace dbaccess::dialect
