// Rewrite: the branches of a UNION ALL view grouped before the view.
//
// Takes: a block that groups the rows of one inline view of UNION ALL
// branches (no WHERE, no DISTINCT) and reads its columns only as grouping
// keys or as the argument of a SUM, MIN or MAX (one of them per column) -- the
// report's movement queries, the purchase lists' receipts and returns.
// Gives: the same block over a view whose every branch is grouped on those
// keys first: SELECT keys, SUM(c) ... FROM (branch) GROUP BY keys, a column
// the branch writes as the literal 0 or NULL passed on as that literal, the
// columns the block does not read left out. The sum of the branches' sums
// per group is the sum, the greatest of their greatest the greatest, NULLs
// included; each branch hands on one row per group instead of every row.
// COUNT, AVG, a sum of a constant (it counts rows), a subquery, a filter on
// the block or a plain UNION keep the view as it is. The grouped branches are
// marked partialGroups for the rewrites after this one.

#include "rewrites/Rewrites.h"

#include "rewrites/PartialGroups.h"
#include "tree/Builtins.h"

#include <algorithm>
#include <map>
#include <set>

namespace dbaccess::dialect {

namespace {

using Kind = BoundExpr::Kind;

struct Grouping {
    Source* view = nullptr;
    std::vector<SourceColumn*> keys;                 // in GROUP BY order
    std::map<std::size_t, Builtin> aggregates;       // view column position, SUM / MIN / MAX
};

std::size_t position(const Source& view, const SourceColumn* c)
{
    for (std::size_t i = 0; i < view.columns.size(); ++i)
        if (view.columns[i].get() == c)
            return i;
    return view.columns.size();
}

// Whether every read of the view's columns in `e` is a key or the argument of
// one kind of SUM, MIN or MAX; anything else keeps the block as it is.
bool readsOnlyKeysAndMeasures(const BoundExpr& e, Grouping& g)
{
    if (e.query)
        return false;
    if (e.kind == Kind::Column && e.source == g.view)
        return std::find(g.keys.begin(), g.keys.end(), e.column) != g.keys.end();
    if (e.kind == Kind::Function && !e.over && isAggregate(e.function)) {
        if (e.function == Builtin::Count || e.function == Builtin::Avg || e.distinct || e.star || e.args.size() != 1)
            return false;
        const BoundExpr* arg = e.args[0].get();
        if (arg->kind == Kind::Conversion)
            arg = arg->args[0].get();
        // A sum of constants counts rows; a grouped column is no measure.
        if (arg->kind != Kind::Column || arg->source != g.view
            || std::find(g.keys.begin(), g.keys.end(), arg->column) != g.keys.end())
            return false;
        auto [it, fresh] = g.aggregates.emplace(position(*g.view, arg->column), e.function);
        return fresh || it->second == e.function;
    }
    if (e.over) {
        for (const auto& p : e.over->partitionBy)
            if (!readsOnlyKeysAndMeasures(*p, g))
                return false;
        for (const auto& o : e.over->orderBy)
            if (!readsOnlyKeysAndMeasures(*o.expr, g))
                return false;
    }
    for (const auto& a : e.args)
        if (!readsOnlyKeysAndMeasures(*a, g))
            return false;
    return (!e.operand || readsOnlyKeysAndMeasures(*e.operand, g))
           && (!e.otherwise || readsOnlyKeysAndMeasures(*e.otherwise, g));
}

std::optional<Grouping> recognise(BoundBlock& b)
{
    if (b.groupBy.empty() || !b.conditions.empty() || !b.rownumConditions.empty() || b.distinct || b.from.size() != 1
        || b.from[0]->isJoin() || b.from[0]->source->kind != Source::Kind::View)
        return std::nullopt;
    Grouping g;
    g.view = b.from[0]->source.get();
    const BoundQuery& view = *g.view->query;
    if (!view.with.empty() || !view.orderBy.empty() || view.terms.size() < 2)
        return std::nullopt;
    for (const std::string& op : view.operators)
        if (op != "UNION ALL")
            return std::nullopt;
    std::set<std::string> names;
    for (const QueryTerm& t : view.terms)
        if (!t.block)
            return std::nullopt;
    for (const auto& c : g.view->columns)
        if (!names.insert(c->name).second)
            return std::nullopt;  // a name the grouped branches could not tell apart
    for (const auto& term : b.groupBy) {
        if (term->kind != Kind::Column || term->source != g.view)
            return std::nullopt;
        if (std::find(g.keys.begin(), g.keys.end(), term->column) == g.keys.end())
            g.keys.push_back(term->column);
    }
    for (const SelectItem& item : b.items)
        if (item.fromStar || !readsOnlyKeysAndMeasures(*item.expr, g))
            return std::nullopt;
    if (b.having && !readsOnlyKeysAndMeasures(*b.having, g))
        return std::nullopt;
    for (const BoundOrderItem& o : b.orderBy)
        if (o.expr && !readsOnlyKeysAndMeasures(*o.expr, g))
            return std::nullopt;
    if (g.aggregates.empty())
        return std::nullopt;
    return g;
}

// One branch grouped on the keys: SELECT keys, SUM(measure) ... FROM (branch) GROUP BY keys.
std::unique_ptr<BoundBlock> groupedBranch(std::unique_ptr<BoundBlock> branch, const Grouping& g,
                                          const std::vector<std::size_t>& kept, PrintedAliases& aliases)
{
    // The branch names its columns as the view does (the first branch names
    // them) and hands on only the columns grouped or measured.
    bool written = std::none_of(branch->items.begin(), branch->items.end(), [](const SelectItem& i) { return i.fromStar; });
    std::vector<std::optional<KnownValue>> literal(branch->items.size());
    for (std::size_t i = 0; i < branch->items.size(); ++i) {
        branch->items[i].name = g.view->columns[i]->name;
        if (written && g.aggregates.count(i))
            literal[i] = literalZeroOrNull(*branch->items[i].expr);
    }
    std::vector<SelectItem> items;
    for (std::size_t i = 0; i < branch->items.size(); ++i) {
        const bool key = std::find(g.keys.begin(), g.keys.end(), g.view->columns[i].get()) != g.keys.end();
        if (branch->distinct || key || (g.aggregates.count(i) && !literal[i]))
            items.push_back(std::move(branch->items[i]));
    }
    branch->items = std::move(items);

    auto grouped = std::make_unique<BoundBlock>();
    grouped->partialGroups = true;
    grouped->offset = branch->offset;
    grouped->from.push_back(fromSource(sourceOver(Source::Kind::View, std::move(branch), aliases.unique("$partial"))));
    Source& rows = *grouped->from[0]->source;
    for (std::size_t i : kept) {
        const std::string& name = g.view->columns[i]->name;
        SelectItem item;
        item.name = name;
        auto aggregate = g.aggregates.find(i);
        if (aggregate == g.aggregates.end()) {
            item.expr = makeColumnRef(rows, *rows.findColumn(name));
            grouped->groupBy.push_back(makeColumnRef(rows, *rows.findColumn(name)));
        } else if (literal[i]) {
            item.expr = makeLiteral(*literal[i], OracleType::Number, BoundExpr::Origin::Written, 0);
        } else {
            item.expr = aggregateOf(aggregate->second, makeColumnRef(rows, *rows.findColumn(name)));
        }
        grouped->items.push_back(std::move(item));
    }
    return grouped;
}

void groupBranchesFirst(BoundBlock& b, const Grouping& g, PrintedAliases& aliases)
{
    Source& view = *g.view;
    std::vector<std::size_t> kept;
    for (const SourceColumn* k : g.keys)
        kept.push_back(position(view, k));
    for (const auto& [i, function] : g.aggregates)
        kept.push_back(i);
    for (QueryTerm& t : view.query->terms)
        t.block = groupedBranch(std::move(t.block), g, kept, aliases);
    view.query->operators.assign(view.query->terms.size() - 1, "UNION ALL");
    // The view's columns are now the keys and the measures, in that order.
    std::vector<std::unique_ptr<SourceColumn>> columns;
    std::vector<SourceColumn> resultColumns;
    for (std::size_t i : kept) {
        resultColumns.push_back(*view.columns[i]);
        columns.push_back(std::move(view.columns[i]));
    }
    view.columns = std::move(columns);
    view.query->columns = std::move(resultColumns);
    (void)b;
}

} // namespace

bool branchesGroupedFirst(BoundQuery& q, PrintedAliases& aliases)
{
    bool fired = false;
    forEachBlock(q, [&](BoundBlock& b) {
        if (std::optional<Grouping> g = recognise(b)) {
            groupBranchesFirst(b, *g, aliases);
            fired = true;
        }
    });
    return fired;
}

} // namespace dbaccess::dialect
