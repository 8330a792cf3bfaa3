/*
 * Helpers that the grouping rewrites share for wrapping a block as a new source, reading a measure
 * item and building aggregates. sourceOver and fromSource work as a pair. sourceOver makes the
 * block the single term of a new source's query and gives the source one column per item.
 * fromSource then puts that source into a FROM item.
 */
#include "rewrites/PartialGroups.h"

namespace dbaccess::dialect {

std::unique_ptr<Source> sourceOver(Source::Kind kind, std::unique_ptr<BoundBlock> block, std::string alias)
{
    auto s = std::make_unique<Source>();
    s->kind = kind;
    s->alias = std::move(alias);
    s->query = std::make_unique<BoundQuery>();
    for (const SelectItem& item : block->items) {
        auto c = std::make_unique<SourceColumn>();
        c->name = item.name;
        // A NULL-typed item, such as a written NULL literal, gives a Text column instead.
        c->type = item.expr->type == OracleType::Null ? OracleType::Text : item.expr->type;
        c->softType = item.expr->softType;
        // Each column is held twice: a copy goes into the query's column list, and the source owns
        // the original.
        s->query->columns.push_back(*c);
        s->columns.push_back(std::move(c));
    }
    QueryTerm term;
    term.block = std::move(block);
    s->query->terms.push_back(std::move(term));
    return s;
}

std::unique_ptr<FromItem> fromSource(std::unique_ptr<Source> source)
{
    auto f = std::make_unique<FromItem>();
    f->source = std::move(source);
    return f;
}

const BoundExpr* measureAggregate(const SelectItem& item)
{
    // Any Function expression counts as the measure's aggregate. Anything else, such as a literal,
    // gives nullptr.
    return item.expr->kind == BoundExpr::Kind::Function ? item.expr.get() : nullptr;
}

std::optional<KnownValue> literalZeroOrNull(const BoundExpr& item)
{
    // Only literals whose origin is Written qualify. A literal of any other origin gives nullopt,
    // as do other expression kinds.
    if (item.kind != BoundExpr::Kind::Literal || item.origin != BoundExpr::Origin::Written)
        return std::nullopt;
    if (item.value.isNull())
        return KnownValue::null();
    if (item.value.isNumber() && item.value.number == 0)
        return KnownValue::ofInteger(0);
    return std::nullopt;
}

ExprPtr aggregateOf(Builtin function, ExprPtr argument)
{
    ExprPtr e = makeExpr(BoundExpr::Kind::Function, argument->offset);
    e->function = function;
    e->name = function == Builtin::Sum ? "SUM" : function == Builtin::Min ? "MIN" : "MAX";
    // SUM is typed Number whatever its argument, while MIN and MAX keep the argument's type. Any
    // function other than Sum or Min is named MAX.
    e->type = function == Builtin::Sum ? OracleType::Number : argument->type;
    e->args.push_back(std::move(argument));
    return e;
}

} // namespace dbaccess::dialect
