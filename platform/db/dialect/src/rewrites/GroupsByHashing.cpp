// Rewrite: partial groups that only sum, grouped by hashing.
//
// Takes: the partial groups the rewrites before made (a view's branch grouped
// first, or a branch's own rows grouped before rows of constants) whose
// measures are all sums (or literals), with at most 48 columns and 16
// parameters.
// Gives: their rows read once through ora_group_sums (functions/GroupSums.h),
// a table function that keeps the groups in a hash table:
//   SELECT g.c0 AS key, ..., g.cN AS measure FROM ora_group_sums('SELECT keys,
//   measures FROM ...', number of keys, parameters) g
// or, where the groups are a source of their own, that source itself. SQLite's
// GROUP BY sorts every row (the report's movement branches give about a
// million rows a year to a few thousand groups); the hash table does not. A
// MIN or MAX keeps the sorted form.

#include "rewrites/Rewrites.h"

#include "rewrites/PartialGroups.h"
#include "functions/FunctionNames.h"
#include "tree/Builtins.h"

#include <set>

namespace dbaccess::dialect {

namespace {

using Kind = BoundExpr::Kind;

void collectParameters(const BoundExpr& e, std::set<std::string>& names);

void collectParameters(const BoundQuery& q, std::set<std::string>& names)
{
    for (const auto& cte : q.with)
        collectParameters(*cte->query, names);
    for (const QueryTerm& t : q.terms) {
        if (t.nested) {
            collectParameters(*t.nested, names);
            continue;
        }
        const BoundBlock& b = *t.block;
        auto in = [&](const ExprPtr& e) {
            if (e)
                collectParameters(*e, names);
        };
        for (const auto& item : b.items)
            in(item.expr);
        for (const auto& c : b.conditions)
            in(c);
        for (const auto& g : b.groupBy)
            in(g);
        in(b.having);
        for (const auto& o : b.orderBy)
            in(o.expr);
        std::vector<const FromItem*> pending;
        for (const auto& f : b.from)
            pending.push_back(f.get());
        while (!pending.empty()) {
            const FromItem* f = pending.back();
            pending.pop_back();
            if (f->isJoin()) {
                pending.push_back(f->left.get());
                pending.push_back(f->right.get());
                in(f->on);
            } else if (f->source->query) {
                collectParameters(*f->source->query, names);
            }
        }
    }
}

void collectParameters(const BoundExpr& e, std::set<std::string>& names)
{
    if (e.kind == Kind::Parameter)
        names.insert(e.name);
    if (e.query)
        collectParameters(*e.query, names);
    for (const auto& a : e.args)
        collectParameters(*a, names);
    if (e.operand)
        collectParameters(*e.operand, names);
    if (e.otherwise)
        collectParameters(*e.otherwise, names);
    if (e.over) {
        for (const auto& p : e.over->partitionBy)
            collectParameters(*p, names);
        for (const auto& o : e.over->orderBy)
            collectParameters(*o.expr, names);
    }
}

// The query ora_group_sums runs: the keys, then what each measure sums, read
// by position; the groups' own FROM and WHERE.
std::unique_ptr<BoundBlock> rowsQuery(BoundBlock& groups)
{
    const std::size_t keys = groups.groupBy.size();
    auto rows = std::make_unique<BoundBlock>();
    rows->offset = groups.offset;
    rows->from = std::move(groups.from);
    rows->conditions = std::move(groups.conditions);
    std::size_t column = 0;
    for (std::size_t i = 0; i < groups.items.size(); ++i) {
        SelectItem& item = groups.items[i];
        const bool key = i < keys;
        if (!key && !measureAggregate(item))
            continue;  // a literal
        SelectItem read;
        read.name = "c" + std::to_string(column++);
        read.expr = key ? std::move(item.expr) : std::move(item.expr->args[0]);
        rows->items.push_back(std::move(read));
    }
    return rows;
}

// Whether the groups can be summed by ora_group_sums.
bool summable(const BoundBlock& groups)
{
    if (!groups.partialGroups || groups.groupBy.empty())
        return false;
    std::size_t columns = 0;
    for (std::size_t i = 0; i < groups.items.size(); ++i) {
        const BoundExpr* aggregate = i < groups.groupBy.size() ? nullptr : measureAggregate(groups.items[i]);
        if (aggregate && aggregate->function != Builtin::Sum)
            return false;
        if (i < groups.groupBy.size() || aggregate)
            ++columns;
    }
    if (columns > static_cast<std::size_t>(fn::kGroupSumsColumns))
        return false;
    std::set<std::string> parameters;
    for (const auto& item : groups.items)
        collectParameters(*item.expr, parameters);
    for (const auto& c : groups.conditions)
        collectParameters(*c, parameters);
    for (const auto& f : groups.from)
        if (!f->isJoin() && f->source->query)
            collectParameters(*f->source->query, parameters);
    return parameters.size() <= static_cast<std::size_t>(fn::kGroupSumsParameters);
}

// The source `s`, whose query is the groups, becomes the table function itself.
void hashSource(Source& s)
{
    BoundBlock& groups = *s.query->terms[0].block;
    const std::size_t keys = groups.groupBy.size();
    auto rows = rowsQuery(groups);
    s.kind = Source::Kind::GroupSums;
    s.groupKeys = keys;
    for (std::size_t i = 0; i < s.columns.size(); ++i)
        s.columns[i]->name = "c" + std::to_string(i);
    s.query = std::make_unique<BoundQuery>();
    QueryTerm term;
    term.block = std::move(rows);
    s.query->terms.push_back(std::move(term));
}

// A term of a view: SELECT g.c0 AS key, ... FROM ora_group_sums(...) AS g. The
// table function takes the name the groups' rows had; its rows are "$rows".
std::unique_ptr<BoundBlock> hashTerm(BoundBlock& groups, PrintedAliases& aliases)
{
    const std::size_t keys = groups.groupBy.size();
    auto sums = std::make_unique<Source>();
    sums->kind = Source::Kind::GroupSums;
    sums->groupKeys = keys;
    if (groups.from.size() == 1 && !groups.from[0]->isJoin()) {
        sums->alias = groups.from[0]->source->alias;
        groups.from[0]->source->alias = aliases.unique("$rows");
    } else {
        sums->alias = aliases.unique("$partial");
    }
    std::vector<bool> literal;
    for (std::size_t i = 0; i < groups.items.size(); ++i) {
        literal.push_back(i >= keys && !measureAggregate(groups.items[i]));
        if (literal.back())
            continue;
        auto c = std::make_unique<SourceColumn>();
        c->name = "c" + std::to_string(sums->columns.size());
        c->type = groups.items[i].expr->type;
        sums->columns.push_back(std::move(c));
    }
    sums->query = std::make_unique<BoundQuery>();
    QueryTerm term;
    term.block = rowsQuery(groups);
    sums->query->terms.push_back(std::move(term));

    auto hashed = std::make_unique<BoundBlock>();
    hashed->offset = groups.offset;
    Source& s = *sums;
    hashed->from.push_back(fromSource(std::move(sums)));
    std::size_t column = 0;
    for (std::size_t i = 0; i < groups.items.size(); ++i) {
        SelectItem item;
        item.name = groups.items[i].name;
        item.expr = literal[i] ? std::move(groups.items[i].expr) : makeColumnRef(s, *s.columns[column++]);
        hashed->items.push_back(std::move(item));
    }
    return hashed;
}

} // namespace

bool groupsByHashing(BoundQuery& q, PrintedAliases& aliases)
{
    bool fired = false;
    // Groups that are a source of their own become the table function...
    forEachBlock(q, [&](BoundBlock& b) {
        for (auto& f : b.from) {
            if (f->isJoin() || f->source->kind != Source::Kind::View || f->source->query->terms.size() != 1)
                continue;
            const QueryTerm& only = f->source->query->terms[0];
            if (only.block && summable(*only.block)) {
                hashSource(*f->source);
                fired = true;
            }
        }
    });
    // ... the others, terms of a view, select from it.
    forEachQuery(q, [&](BoundQuery& query) {
        for (QueryTerm& t : query.terms) {
            if (t.block && summable(*t.block)) {
                t.block = hashTerm(*t.block, aliases);
                fired = true;
            }
        }
    });
    return fired;
}

} // namespace dbaccess::dialect
