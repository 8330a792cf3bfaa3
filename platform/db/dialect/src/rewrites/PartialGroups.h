#pragma once
// What the grouping rewrites share: the partial groups of a view's branch.
//
// A block marked partialGroups has, in this order, its key items (the first
// groupBy.size() items, each grouped on), then its measures: the SUM, MIN or
// MAX of one expression each, or a literal 0 or NULL that a branch writes for
// a column it has no figure for.

#include "tree/BoundTree.h"

#include <optional>
#include <string>

namespace dbaccess::dialect {

// A new source of `kind` whose columns are named and typed as the items of `block`.
std::unique_ptr<Source> sourceOver(Source::Kind kind, std::unique_ptr<BoundBlock> block, std::string alias);
std::unique_ptr<FromItem> fromSource(std::unique_ptr<Source> source);

// The measure of a partial-groups item: the aggregate, or nullptr for a literal.
const BoundExpr* measureAggregate(const SelectItem& item);

// 0 or NULL when a branch writes its column as that literal: its sum, least
// and greatest over a group are that literal, without a call per row.
std::optional<KnownValue> literalZeroOrNull(const BoundExpr& item);

ExprPtr aggregateOf(Builtin function, ExprPtr argument);

} // namespace dbaccess::dialect
