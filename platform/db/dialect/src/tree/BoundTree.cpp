/*
 * Gives the bound tree its shared helpers: mapping between Oracle and SQLite types, constructors
 * for known values and expression nodes, unique printed aliases, deep copies of expressions, and
 * read-only tests over expressions and queries. The tests are built on `anyNode`, which walks an
 * expression's operands and window terms but never enters a subquery. `readsAnyOf` therefore
 * descends into queries itself, through WITH queries, query terms, block clauses and FROM items.
 * Building a column reference has a side effect: it marks the source as used.
 */
#include "tree/BoundTree.h"

#include "tree/Builtins.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/dialect/Translator.h"

#include <algorithm>

namespace dbaccess::dialect {

// Null becomes Text, so `fromSqlType(toSqlType(Null))` gives Text, not Null; Unknown and any other
// value give SqlType::Unknown.
SqlType toSqlType(OracleType t)
{
    switch (t) {
    case OracleType::Number: return SqlType::Number;
    case OracleType::Text:
    case OracleType::Null: return SqlType::Text;
    case OracleType::Date: return SqlType::Date;
    case OracleType::Blob: return SqlType::Blob;
    default: return SqlType::Unknown;
    }
}

OracleType fromSqlType(SqlType t)
{
    switch (t) {
    case SqlType::Number: return OracleType::Number;
    case SqlType::Text: return OracleType::Text;
    case SqlType::Date: return OracleType::Date;
    case SqlType::Blob: return OracleType::Blob;
    default: return OracleType::Unknown;
    }
}

// Text prints as "CHAR", and Null and Unknown both print as "UNKNOWN".
const char* oracleTypeName(OracleType t)
{
    switch (t) {
    case OracleType::Number: return "NUMBER";
    case OracleType::Text: return "CHAR";
    case OracleType::Date: return "DATE";
    case OracleType::Blob: return "BLOB";
    default: return "UNKNOWN";
    }
}

// Unknown and Null are left out because Null takes the type of its surroundings.
bool isDefinite(OracleType t)
{
    return t == OracleType::Number || t == OracleType::Text || t == OracleType::Date || t == OracleType::Blob;
}

KnownValue KnownValue::ofNumber(double v)
{
    KnownValue k;
    k.kind = Kind::Number;
    k.number = v;
    return k;
}

// Keeps the exact value in `integer` and a double copy in `number`, so `ofInteger(3)` holds 3.0,
// integral true and 3. Past 2^53 only `integer` stays exact.
KnownValue KnownValue::ofInteger(long long v)
{
    KnownValue k;
    k.kind = Kind::Number;
    k.number = static_cast<double>(v);
    k.integral = true;
    k.integer = v;
    return k;
}

KnownValue KnownValue::ofText(std::string v)
{
    KnownValue k;
    k.kind = Kind::Text;
    k.text = std::move(v);
    return k;
}

// Comparison ignores letter case through `asciiUpper`. For example, with "T" and "T_2" taken, base
// "t" tries t, t_2 and t_3, records "T_3" and returns t_3 quoted. The set holds unquoted
// upper-case text, and the caller gets the quoted form.
std::string PrintedAliases::unique(const std::string& base)
{
    std::string candidate = base;
    for (int n = 2; taken_.count(asciiUpper(candidate)); ++n)
        candidate = base + "_" + std::to_string(n);
    taken_.insert(asciiUpper(candidate));
    return quoteIdentifier(candidate);
}

// Compares exactly, so the caller must pass the stored form (unquoted names in upper case).
// Returns the first match, or null when no column has that name.
SourceColumn* Source::findColumn(const std::string& name) const
{
    for (const auto& c : columns)
        if (c->name == name)
            return c.get();
    return nullptr;
}

ExprPtr makeExpr(BoundExpr::Kind kind, std::size_t offset)
{
    auto e = std::make_unique<BoundExpr>();
    e->kind = kind;
    e->offset = offset;
    return e;
}

ExprPtr makeLiteral(const KnownValue& value, OracleType type, BoundExpr::Origin origin, std::size_t offset)
{
    ExprPtr e = makeExpr(BoundExpr::Kind::Literal, offset);
    e->value = value;
    e->origin = origin;
    // A null value makes the type Null whatever `type` was passed.
    e->type = value.isNull() ? OracleType::Null : type;
    return e;
}

// Copies the column's type and soft-type flag as they are now, so later changes to the column do
// not reach this node. Sets `used` on the source.
ExprPtr makeColumnRef(Source& source, SourceColumn& column, std::size_t offset)
{
    ExprPtr e = makeExpr(BoundExpr::Kind::Column, offset);
    e->source = &source;
    e->column = &column;
    e->name = column.name;
    e->type = column.type;
    e->softType = column.softType;
    source.used = true;
    return e;
}

// Fails with nullptr if this node or any node below it holds a subquery, and the partial copy is
// then freed. `source` and `column` stay shared pointers, so the copy still refers to the same
// source as the original.
ExprPtr cloneExpr(const BoundExpr& e)
{
    if (e.query)
        return nullptr;
    auto c = std::make_unique<BoundExpr>();
    c->kind = e.kind;
    c->offset = e.offset;
    c->name = e.name;
    c->function = e.function;
    c->value = e.value;
    c->origin = e.origin;
    c->source = e.source;
    c->column = e.column;
    c->negated = e.negated;
    c->distinct = e.distinct;
    c->star = e.star;
    c->writtenElse = e.writtenElse;
    c->asExpression = e.asExpression;
    c->type = e.type;
    c->softType = e.softType;
    // A missing child counts as success and leaves the target empty; only a failed clone of a
    // present child fails.
    auto copy = [](const ExprPtr& from, ExprPtr& to) {
        if (!from)
            return true;
        to = cloneExpr(*from);
        return to != nullptr;
    };
    for (const auto& a : e.args) {
        c->args.emplace_back();
        if (!copy(a, c->args.back()))
            return nullptr;
    }
    if (!copy(e.operand, c->operand) || !copy(e.otherwise, c->otherwise))
        return nullptr;
    if (e.over) {
        c->over = std::make_unique<BoundWindow>();
        c->over->frame = e.over->frame;
        for (const auto& p : e.over->partitionBy) {
            c->over->partitionBy.emplace_back();
            if (!copy(p, c->over->partitionBy.back()))
                return nullptr;
        }
        for (const auto& o : e.over->orderBy) {
            BoundOrderItem item;
            item.position = o.position;
            item.descending = o.descending;
            item.nulls = o.nulls;
            if (!copy(o.expr, item.expr))
                return nullptr;
            c->over->orderBy.push_back(std::move(item));
        }
    }
    return c;
}

namespace {

// Pre-order, stopping at the first node that passes `test`. Subqueries are not entered, so each
// test decides how to treat `query`.
template <class Test>
bool anyNode(const BoundExpr& e, const Test& test)
{
    if (test(e))
        return true;
    for (const auto& a : e.args)
        if (anyNode(*a, test))
            return true;
    if (e.operand && anyNode(*e.operand, test))
        return true;
    if (e.otherwise && anyNode(*e.otherwise, test))
        return true;
    if (e.over) {
        for (const auto& p : e.over->partitionBy)
            if (anyNode(*p, test))
                return true;
        for (const auto& o : e.over->orderBy)
            if (o.expr && anyNode(*o.expr, test))
                return true;
    }
    return false;
}

bool readsAnyOf(const BoundQuery& q, const std::vector<const Source*>& sources);

// FROM items go through an explicit stack that covers join operands and ON conditions, and
// inline-view and group-sum queries are reached through `source->query`. A common table's query is
// checked through the owning query's WITH list instead.
bool readsAnyOf(const BoundBlock& b, const std::vector<const Source*>& sources)
{
    auto reads = [&](const ExprPtr& e) { return e && readsAnyOf(*e, sources); };
    for (const auto& item : b.items)
        if (reads(item.expr))
            return true;
    for (const auto& c : b.conditions)
        if (reads(c))
            return true;
    for (const auto& g : b.groupBy)
        if (reads(g))
            return true;
    for (const auto& o : b.orderBy)
        if (reads(o.expr))
            return true;
    std::vector<const FromItem*> pending;
    for (const auto& f : b.from)
        pending.push_back(f.get());
    while (!pending.empty()) {
        const FromItem* f = pending.back();
        pending.pop_back();
        if (f->isJoin()) {
            pending.push_back(f->left.get());
            pending.push_back(f->right.get());
            if (reads(f->on))
                return true;
        } else if (f->source->query && readsAnyOf(*f->source->query, sources)) {
            return true;
        }
    }
    for (const auto& r : b.rownumConditions)
        if (reads(r.bound))
            return true;
    return reads(b.having);
}

bool readsAnyOf(const BoundQuery& q, const std::vector<const Source*>& sources)
{
    for (const auto& cte : q.with)
        if (readsAnyOf(*cte->query, sources))
            return true;
    for (const QueryTerm& t : q.terms)
        if (t.nested ? readsAnyOf(*t.nested, sources) : readsAnyOf(*t.block, sources))
            return true;
    return false;
}

} // namespace

// A RowId of one of the sources counts as a read, just like a Column.
bool readsAnyOf(const BoundExpr& e, const std::vector<const Source*>& sources)
{
    return anyNode(e, [&](const BoundExpr& x) {
        if ((x.kind == BoundExpr::Kind::Column || x.kind == BoundExpr::Kind::RowId)
            && std::find(sources.begin(), sources.end(), x.source) != sources.end())
            return true;
        return x.query && readsAnyOf(*x.query, sources);
    });
}

// Only the top node counts: `a + 1` is false even when `a` is a column of one of the sources.
bool isColumnOf(const BoundExpr& e, const std::vector<const Source*>& sources)
{
    return e.kind == BoundExpr::Kind::Column && std::find(sources.begin(), sources.end(), e.source) != sources.end();
}

// Any node with a subquery makes the expression non-constant, Exists included. Functions count
// only when they are aggregate or analytic. A literal folded from a parameter still counts as
// constant.
bool isConstant(const BoundExpr& e)
{
    return !anyNode(e, [](const BoundExpr& x) {
        using K = BoundExpr::Kind;
        switch (x.kind) {
        case K::Parameter:
        case K::Column:
        case K::OutputColumn:
        case K::RowId:
        case K::Sysdate:
        case K::User:
        case K::RowNumber:
        case K::RoutineCall:
            return true;
        case K::Function:
            return isAggregate(x.function) || isAnalyticOnly(x.function);
        default:
            return x.query != nullptr;
        }
    });
}

// Aggregates with OVER are skipped as analytic, and aggregates inside subqueries are not seen.
bool hasAggregate(const BoundExpr& e)
{
    return anyNode(e, [](const BoundExpr& x) {
        return x.kind == BoundExpr::Kind::Function && !x.over && isAggregate(x.function);
    });
}

bool isConstantView(const Source& s)
{
    return s.kind == Source::Kind::View && isConstantRows(*s.query);
}

// A WITH clause rules the query out. Every FROM item must be DUAL or a constant inline view and
// not a join. A block with an empty FROM passes.
bool isConstantRows(const BoundQuery& q)
{
    if (!q.with.empty())
        return false;
    for (const QueryTerm& t : q.terms) {
        if (t.nested) {
            if (!isConstantRows(*t.nested))
                return false;
            continue;
        }
        for (const auto& f : t.block->from)
            if (f->isJoin() || (f->source->kind != Source::Kind::Dual && !isConstantView(*f->source)))
                return false;
    }
    return true;
}

} // namespace dbaccess::dialect
