#pragma once
// The rewrites for speed: each takes a query of the bound tree after folding
// and reshapes the blocks that match its case exactly for SQLite's planner,
// without changing the rows. Each recognises its case on the tree, never on
// printed text, leaves every other block untouched, and says whether it
// fired. Pipeline.cpp lists them in the order they run.

#include "tree/BoundTree.h"

namespace dbaccess::dialect {

// A UNION ALL view that a block only groups and sums, or takes the least or
// greatest of: each branch grouped on the block's keys first.
bool branchesGroupedFirst(BoundQuery& q, PrintedAliases& aliases);
// A branch grouped first that repeats its rows for rows of constants (the
// piece-type table): its own rows grouped before the repetition, the
// movements' choice of piece type applied to the groups.
bool groupedBeforeConstantRows(BoundQuery& q, PrintedAliases& aliases);
// The groups of a branch that only sums: grouped by hashing in
// ora_group_sums instead of SQLite's sort.
bool groupsByHashing(BoundQuery& q, PrintedAliases& aliases);
// GROUP BY of several terms over an inline view: one sort key, ora_group_key.
bool compositeGroupKey(BoundQuery& q, PrintedAliases& aliases);
// Inline views of constant rows joined after every table with CROSS JOIN.
bool constantRowsLast(BoundQuery& q, PrintedAliases& aliases);

} // namespace dbaccess::dialect
