// Rewrite: inline views of constant rows joined last.
//
// Takes: any block whose FROM lists sources with commas (no JOIN syntax),
// some of them inline views of constant rows (the report's piece-type table,
// the table of the two carcass sides) and some not.
// Gives: the other sources first, in their order, then the constant views
// with CROSS JOIN. Left free, SQLite's planner puts such a tiny table
// outermost and repeats the whole join under it once per row; CROSS JOIN
// keeps it after every table to its left. For an inner join that changes
// the plan only, never the rows.

#include "rewrites/Rewrites.h"

namespace dbaccess::dialect {

namespace {

bool constantRowsLastInBlock(BoundBlock& b)
{
    std::vector<std::unique_ptr<FromItem>> constant, other;
    for (auto& f : b.from) {
        if (f->isJoin())
            return false;
        (isConstantView(*f->source) ? constant : other).push_back(std::move(f));
    }
    const bool fires = !constant.empty() && !other.empty();
    b.from.clear();
    for (auto& f : other)
        b.from.push_back(std::move(f));
    for (auto& f : constant) {
        f->crossJoin = fires;
        b.from.push_back(std::move(f));
    }
    return fires;
}

} // namespace

bool constantRowsLast(BoundQuery& q, PrintedAliases&)
{
    bool fired = false;
    forEachBlock(q, [&](BoundBlock& b) { fired = constantRowsLastInBlock(b) || fired; });
    return fired;
}

} // namespace dbaccess::dialect
