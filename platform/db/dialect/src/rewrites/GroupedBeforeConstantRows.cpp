// Rewrite: a branch that repeats its rows for rows of constants, grouped
// before the repetition, with the choice among the constants applied to the
// groups.
//
// Takes: the partial groups of a view's branch (BranchesGroupedFirst) whose
// branch is a plain block (no grouping, DISTINCT or ROWNUM, no JOIN syntax)
// joining its own tables with inline views of constant rows -- the report's
// carcass labels and movements under the five piece types.
// Gives: SELECT g.keys, t.columns, g.measures FROM (groups of the branch's
// own rows) g CROSS JOIN (constants) t: the branch's rows grouped first, then
// each group repeated, the same partial figures for a fraction of the rows to
// group. The constants may give only plain key columns, the measures must not
// read them, and at least one key must come from the branch's own rows, so
// that a branch without rows gives no group. One condition on the constants
// is taken, the movements' choice of piece type COALESCE(a, b, t.X) = t.X with
// a and b from the row: COALESCE(a, b) becomes one more key of the groups and
// COALESCE(g.key, t.X) = t.X, the same test, chooses the constant rows of each
// group. Any other condition on the constants keeps the branch as it is.

#include "rewrites/Rewrites.h"

#include "rewrites/PartialGroups.h"
#include "tree/Builtins.h"

namespace dbaccess::dialect {

namespace {

using Kind = BoundExpr::Kind;

// The row's part of a choice of constant rows, COALESCE(a, b, t.X) = t.X
// (either side) where only t.X reads the constants: COALESCE(a, b), or a
// alone, and t.X.
struct Choice {
    ExprPtr key;
    const BoundExpr* constant = nullptr;
};

std::optional<Choice> choiceOf(const BoundExpr& condition, const std::vector<const Source*>& constants)
{
    if (condition.kind != Kind::Comparison || condition.name != "=")
        return std::nullopt;
    for (int side = 0; side < 2; ++side) {
        const BoundExpr& call = *condition.args[static_cast<std::size_t>(side)];
        const BoundExpr& column = *condition.args[static_cast<std::size_t>(1 - side)];
        if (!isColumnOf(column, constants) || call.kind != Kind::Function || call.function != Builtin::Coalesce
            || call.args.size() < 2)
            continue;
        const BoundExpr& last = *call.args.back();
        if (last.kind != Kind::Column || last.source != column.source || last.column != column.column)
            continue;
        Choice choice;
        choice.constant = &column;
        std::vector<ExprPtr> row;
        for (std::size_t i = 0; i + 1 < call.args.size(); ++i) {
            if (readsAnyOf(*call.args[i], constants))
                return std::nullopt;
            row.push_back(cloneExpr(*call.args[i]));
            if (!row.back())
                return std::nullopt;
        }
        if (row.size() == 1) {
            choice.key = std::move(row[0]);
        } else {
            choice.key = cloneExpr(call);
            choice.key->args = std::move(row);
        }
        return choice;
    }
    return std::nullopt;
}

// The branch under partial groups, when it is a plain block.
BoundBlock* plainBranch(BoundBlock& partial)
{
    if (!partial.partialGroups || partial.from.size() != 1 || partial.from[0]->source->kind != Source::Kind::View)
        return nullptr;
    BoundQuery& q = *partial.from[0]->source->query;
    if (q.terms.size() != 1 || !q.terms[0].block)
        return nullptr;
    BoundBlock& b = *q.terms[0].block;
    if (b.distinct || !b.groupBy.empty() || b.having || !b.rownumConditions.empty())
        return nullptr;
    for (const SelectItem& item : b.items)
        if (hasAggregate(*item.expr))
            return nullptr;
    for (const auto& f : b.from)
        if (f->isJoin())
            return nullptr;
    return &b;
}

const SelectItem* itemNamed(const BoundBlock& b, const std::string& name)
{
    for (const SelectItem& item : b.items)
        if (item.name == name)
            return &item;
    return nullptr;
}

struct Plan {
    std::vector<const Source*> constants;
    std::vector<Choice> choices;
    std::vector<const BoundExpr*> rowConditions;
    std::vector<const SelectItem*> rowKeys;      // branch items grouped on, after the choices
    std::vector<const SelectItem*> measures;     // branch items measured
    std::vector<Builtin> functions;              // and how
};

std::optional<Plan> recognise(BoundBlock& partial, BoundBlock& branch)
{
    Plan plan;
    bool rows = false;
    for (const auto& f : branch.from) {
        if (isConstantView(*f->source))
            plan.constants.push_back(f->source.get());
        else
            rows = true;
    }
    if (plan.constants.empty() || !rows)
        return std::nullopt;
    for (const auto& c : branch.conditions) {
        if (!readsAnyOf(*c, plan.constants)) {
            plan.rowConditions.push_back(c.get());
            continue;
        }
        std::optional<Choice> choice = choiceOf(*c, plan.constants);
        if (!choice)
            return std::nullopt;
        plan.choices.push_back(std::move(*choice));
    }
    const std::size_t keys = partial.groupBy.size();
    for (std::size_t i = 0; i < partial.items.size(); ++i) {
        const SelectItem& p = partial.items[i];
        const BoundExpr* aggregate = i < keys ? nullptr : measureAggregate(p);
        if (i >= keys && !aggregate)
            continue;  // a literal measure
        const SelectItem* item = itemNamed(branch, p.name);
        if (!item || !cloneExpr(*item->expr))
            return std::nullopt;
        if (readsAnyOf(*item->expr, plan.constants)) {
            if (aggregate || !isColumnOf(*item->expr, plan.constants))
                return std::nullopt;
            continue;  // a plain column of the constants: chosen after grouping
        }
        if (aggregate) {
            plan.measures.push_back(item);
            plan.functions.push_back(aggregate->function);
        } else {
            plan.rowKeys.push_back(item);
        }
    }
    if (plan.choices.empty() && plan.rowKeys.empty())
        return std::nullopt;
    return plan;
}

// The groups of the branch's own rows: the choices' keys, the row keys, the measures.
std::unique_ptr<BoundBlock> rowGroups(BoundBlock& branch, Plan& plan)
{
    auto groups = std::make_unique<BoundBlock>();
    groups->partialGroups = true;
    groups->offset = branch.offset;
    for (auto& f : branch.from)
        if (!isConstantView(*f->source))
            groups->from.push_back(std::move(f));
    for (const BoundExpr* c : plan.rowConditions)
        for (auto& own : branch.conditions)
            if (own.get() == c)
                groups->conditions.push_back(std::move(own));
    auto key = [&](ExprPtr e, std::string name) {
        groups->groupBy.push_back(cloneExpr(*e));
        groups->items.push_back(SelectItem{std::move(e), std::move(name), false});
    };
    for (std::size_t i = 0; i < plan.choices.size(); ++i)
        key(std::move(plan.choices[i].key), "$choice" + std::to_string(i + 1));
    for (const SelectItem* k : plan.rowKeys)
        key(cloneExpr(*k->expr), k->name);
    for (std::size_t i = 0; i < plan.measures.size(); ++i)
        groups->items.push_back(
            SelectItem{aggregateOf(plan.functions[i], cloneExpr(*plan.measures[i]->expr)), plan.measures[i]->name, false});
    return groups;
}

void groupBeforeConstantRows(BoundBlock& partial, BoundBlock& branch, Plan plan, PrintedAliases& aliases)
{
    auto outer = std::make_unique<BoundBlock>();
    outer->offset = partial.offset;
    outer->from.push_back(fromSource(sourceOver(Source::Kind::View, rowGroups(branch, plan), aliases.unique("$grouped"))));
    Source& groups = *outer->from[0]->source;
    for (auto& f : branch.from)
        if (f)
            outer->from.push_back(std::move(f));
    for (std::size_t i = 0; i < partial.items.size(); ++i) {
        SelectItem& p = partial.items[i];
        SelectItem item;
        item.name = p.name;
        if (SourceColumn* c = groups.findColumn(p.name))
            item.expr = makeColumnRef(groups, *c);
        else if (i >= partial.groupBy.size() && !measureAggregate(p))
            item.expr = std::move(p.expr);  // a literal measure
        else
            item.expr = cloneExpr(*itemNamed(branch, p.name)->expr);  // a column of the constants
        outer->items.push_back(std::move(item));
    }
    for (std::size_t i = 0; i < plan.choices.size(); ++i) {
        const BoundExpr& constant = *plan.choices[i].constant;
        ExprPtr chosen = makeExpr(Kind::Function, constant.offset);
        chosen->function = Builtin::Coalesce;
        chosen->name = "COALESCE";
        chosen->args.push_back(makeColumnRef(groups, *groups.findColumn("$choice" + std::to_string(i + 1))));
        chosen->args.push_back(cloneExpr(constant));
        ExprPtr test = makeExpr(Kind::Comparison, constant.offset);
        test->name = "=";
        test->type = OracleType::Number;
        test->args.push_back(std::move(chosen));
        test->args.push_back(cloneExpr(constant));
        outer->conditions.push_back(std::move(test));
    }
    partial = std::move(*outer);
}

} // namespace

bool groupedBeforeConstantRows(BoundQuery& q, PrintedAliases& aliases)
{
    bool fired = false;
    forEachQuery(q, [&](BoundQuery& query) {
        for (QueryTerm& t : query.terms) {
            if (!t.block)
                continue;
            BoundBlock* branch = plainBranch(*t.block);
            if (!branch)
                continue;
            if (std::optional<Plan> plan = recognise(*t.block, *branch)) {
                groupBeforeConstantRows(*t.block, *branch, std::move(*plan), aliases);
                fired = true;
            }
        }
    });
    return fired;
}

} // namespace dbaccess::dialect
