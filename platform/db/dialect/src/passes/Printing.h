#pragma once
// The print pass: the bound tree as SQLite SQL.
//
// Takes: a typed, folded and rewritten tree.
// Guarantees: one step per statement (a block's statements in order), with
// SQLite SQL that gives Oracle's answer; native SQLite forms wherever they
// mean the same, so that the planner can use indexes and hoist constants,
// the ora_* functions (functions/) for the rest; every parameter a numbered
// ?N, one per distinct name, in order of first use; every source and result
// column named by a quoted identifier. The same tree always prints the same
// text.

#include "tree/BoundTree.h"

#include "dbaccess/dialect/Translator.h"

namespace dbaccess::dialect {

Translation printTree(const BoundScript& script);

} // namespace dbaccess::dialect
