// The type pass (Typing.h): queries, blocks, operators and predicates.
// Built-in functions are typed in TypingFunctions.cpp.

#include "passes/Typer.h"

#include "passes/Errors.h"

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

// True only when the expression is typed Null and isConstant also holds, so a NULL whose value
// depends on the row does not count; Concatenation uses it to decide whether its result is Null.
bool isNullConstant(const BoundExpr& e)
{
    return e.type == OracleType::Null && isConstant(e);
}

// ---- conversions ------------------------------------------------------------

namespace {

// Wraps the expression in a new Conversion node at the same offset, typed as the target, with the
// old node moved in as its only argument; for example a Number column x becomes
// Conversion(Text)[x] and e now points at the wrapper.
void convert(ExprPtr& e, OracleType target)
{
    ExprPtr c = makeExpr(Kind::Conversion, e->offset);
    c->type = target;
    c->args.push_back(std::move(e));
    e = std::move(c);
}

} // namespace

// Null operands are not wrapped, so a NULL constant keeps its Null type through concatenation,
// LIKE and TRIM.
void Typer::toText(ExprPtr& e)
{
    // A value of unknown type is written as a number would be; text stays as it is.
    if (e->type == OracleType::Number || e->type == OracleType::Date || e->type == OracleType::Unknown)
        convert(e, OracleType::Text);
}

// Only text is wrapped; Date, Null and Unknown operands are left for the caller, as arithmetic
// checks the date cases itself.
void Typer::toNumber(ExprPtr& e)
{
    if (e->type == OracleType::Text)
        convert(e, OracleType::Number);
}

void Typer::toDate(ExprPtr& e)
{
    if (e->type == OracleType::Text)
        convert(e, OracleType::Date);
}

// Equal types, or either type rejected by isDefinite, need nothing. Otherwise any value may become
// text, and text may become a number or a date; for example a Number value for a Text column
// becomes Conversion(Text).
void Typer::coerce(ExprPtr& e, OracleType target, std::size_t offset)
{
    if (target == e->type || !isDefinite(target) || !isDefinite(e->type))
        return;
    if (target == OracleType::Text)
        return toText(e);
    if (target == OracleType::Number && e->type == OracleType::Text)
        return toNumber(e);
    if (target == OracleType::Date && e->type == OracleType::Text)
        return toDate(e);
    // Reached only for pairs with no implicit conversion, such as a Date value for a Number
    // column; a soft-typed value such as a bound parameter is let through unchanged.
    if (!e->softType)
        inconsistentTypes(target, e->type, offset);
}

// Only the text side is converted, never the date side. Number against date fails unless either
// side is soft, and pairs such as number against text are left as they are.
void Typer::comparable(ExprPtr& a, ExprPtr& b, std::size_t offset)
{
    if (a->type == OracleType::Date && b->type == OracleType::Text)
        toDate(b);
    else if (b->type == OracleType::Date && a->type == OracleType::Text)
        toDate(a);
    else if (((a->type == OracleType::Date && b->type == OracleType::Number)
              || (a->type == OracleType::Number && b->type == OracleType::Date))
             && !a->softType && !b->softType)
        inconsistentTypes(a->type, b->type, offset);
}

// With nullFirstIsText a leading NULL decides Text at once; otherwise the first non-Null result
// gives the type and its softness. For results (NULL, 5, 'x') this gives Number, or Text with the
// flag set; an empty or all-NULL list gives Null.
OracleType Typer::resultType(const std::vector<const BoundExpr*>& results, bool nullFirstIsText, bool& soft)
{
    soft = false;
    if (nullFirstIsText && !results.empty() && results[0]->type == OracleType::Null)
        return OracleType::Text;
    for (const BoundExpr* r : results) {
        if (r->type != OracleType::Null) {
            soft = r->softType;
            return r->type;
        }
    }
    return OracleType::Null;
}

// ---- statements, queries, blocks -------------------------------------------

void Typer::statement(BoundStatement& st)
{
    // The query is typed before the values. Values and columns are matched by index, so both need
    // the same length.
    if (st.query)
        query(*st.query);
    for (std::size_t i = 0; i < st.values.size(); ++i) {
        expr(st.values[i]);
        // Coercing after expr means the value's own type is already known; the conversion node, if
        // one is made, replaces st.values[i].
        coerce(st.values[i], st.columns[i].type, st.values[i]->offset);
    }
    if (st.where)
        expr(st.where);
    for (auto& a : st.arguments)
        expr(a);
}

namespace {

// A column still Null or Unknown takes the branch's type and softness, except that a Null branch
// never replaces it and an Unknown branch replaces only Null. For example, SELECT NULL UNION
// SELECT 1 gives Number. Once definite, a different definite type fails with ORA-01790 unless
// either side is soft, as in SELECT 1 UNION SELECT 'a'.
void mergeUnionType(SourceColumn& into, const SourceColumn& branch, std::size_t offset)
{
    if (into.type == OracleType::Null || into.type == OracleType::Unknown) {
        if (branch.type != OracleType::Null && (into.type == OracleType::Null || branch.type != OracleType::Unknown)) {
            into.type = branch.type;
            into.softType = branch.softType;
        }
        return;
    }
    if (isDefinite(branch.type) && !into.softType && !branch.softType && branch.type != into.type)
        fail("ORA-01790: expression must have same datatype as corresponding expression", offset);
}

// A block's columns are read from its select items, so the block must already be typed.
std::vector<SourceColumn> termColumns(const QueryTerm& t)
{
    if (t.nested)
        return t.nested->columns;
    std::vector<SourceColumn> cols;
    for (const SelectItem& item : t.block->items)
        cols.push_back(SourceColumn{item.name, item.expr->type, item.expr->softType});
    return cols;
}

} // namespace

void Typer::query(BoundQuery& q)
{
    // Common tables are typed first so that a FROM item naming one can copy its column types in
    // fromItem.
    for (auto& cte : q.with) {
        query(*cte->query);
        for (std::size_t i = 0; i < cte->columns.size(); ++i) {
            cte->columns[i].type = cte->query->columns[i].type;
            cte->columns[i].softType = cte->query->columns[i].softType;
        }
    }
    for (QueryTerm& t : q.terms) {
        if (t.nested)
            query(*t.nested);
        else
            block(*t.block);
    }
    // Assumes at least one term and the same column count in every term.
    const std::vector<SourceColumn> first = termColumns(q.terms[0]);
    for (std::size_t c = 0; c < q.columns.size(); ++c) {
        q.columns[c].type = first[c].type;
        q.columns[c].softType = first[c].softType;
    }
    // The first term is merged again, which changes nothing since its types were just copied; a
    // query of one plain block skips the merge.
    if (q.terms.size() > 1 || q.terms[0].nested)
        for (const QueryTerm& t : q.terms) {
            const std::vector<SourceColumn> cols = termColumns(t);
            for (std::size_t c = 0; c < q.columns.size(); ++c)
                mergeUnionType(q.columns[c], cols[c], q.offset);
        }
}

void Typer::fromItem(FromItem& f)
{
    // The ON condition is typed after both sides so its column references find their types already
    // set.
    if (f.isJoin()) {
        fromItem(*f.left);
        fromItem(*f.right);
        if (f.on)
            expr(f.on);
        return;
    }
    Source& s = *f.source;
    if (s.kind == Source::Kind::View) {
        query(*s.query);
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            // An inline view's column of NULLs is text.
            const SourceColumn& c = s.query->columns[i];
            s.columns[i]->type = c.type == OracleType::Null ? OracleType::Text : c.type;
            s.columns[i]->softType = c.softType;
        }
    } else if (s.kind == Source::Kind::CommonTable) {
        // Relies on query() having typed this common table before any block that reads it.
        for (std::size_t i = 0; i < s.columns.size(); ++i) {
            s.columns[i]->type = s.commonTable->columns[i].type;
            s.columns[i]->softType = s.commonTable->columns[i].softType;
        }
    }
}

void Typer::block(BoundBlock& b)
{
    // FROM is typed first because Column expressions copy their types from the source columns set
    // here.
    for (auto& f : b.from)
        fromItem(*f);
    for (SelectItem& item : b.items)
        expr(item.expr);
    for (auto& c : b.conditions)
        expr(c);
    for (RownumCondition& r : b.rownumConditions)
        expr(r.bound);
    for (auto& g : b.groupBy)
        expr(g);
    if (b.having)
        expr(b.having);
    // The previous select list is saved and restored, so a block nested in ORDER BY resolves names
    // against its own items and the outer ORDER BY gets its list back.
    const std::vector<SelectItem>* outer = outputs_;
    outputs_ = &b.items;
    for (BoundOrderItem& o : b.orderBy)
        if (o.expr)
            expr(o.expr);
    outputs_ = outer;
}

// ---- expressions ------------------------------------------------------------

void Typer::expr(ExprPtr& e)
{
    exprInner(e);
}

void Typer::exprInner(ExprPtr& e)
{
    BoundExpr& x = *e;
    switch (x.kind) {
    // A literal keeps the type it was given when bound.
    case Kind::Literal: return;
    case Kind::Parameter: return parameter(x);
    case Kind::Column:
        x.type = x.column->type;
        x.softType = x.column->softType;
        return;
    case Kind::OutputColumn:
        // The first select item with the same name gives the type; with no match, or outside ORDER
        // BY, the type stays as bound.
        if (outputs_)
            for (const SelectItem& item : *outputs_)
                if (item.name == x.name) {
                    x.type = item.expr->type;
                    x.softType = item.expr->softType;
                    break;
                }
        return;
    case Kind::RowId:
    case Kind::User: x.type = OracleType::Text; return;
    case Kind::Sysdate: x.type = OracleType::Date; return;
    case Kind::RowNumber: x.type = OracleType::Number; return;
    // Only the arguments are typed; the call's own type is left as bound.
    case Kind::RoutineCall: operands(x); return;
    case Kind::Function: return function(e);
    case Kind::Arithmetic:
    case Kind::Negate: return arithmetic(x);
    case Kind::Case: return caseExpr(x);
    case Kind::CastToInteger:
    case Kind::Conversion: return cast(e);
    // For example, NULL || NULL stays Null while NULL || 'a' is Text. The null check reads each
    // operand before toText may wrap it.
    case Kind::Concatenation: {
        operands(x);
        bool allNull = true;
        for (auto& a : x.args) {
            allNull = allNull && isNullConstant(*a);
            toText(a);
        }
        x.type = allNull ? OracleType::Null : OracleType::Text;
        return;
    }
    // IN and EXISTS are predicates and so Number; a scalar query takes its single column's type,
    // with a column of NULLs counted as text, as for inline views.
    case Kind::InQuery:
    case Kind::Exists:
    case Kind::ScalarQuery:
        operands(x);
        query(*x.query);
        x.type = OracleType::Number;
        if (x.kind == Kind::ScalarQuery) {
            const SourceColumn& c = x.query->columns[0];
            x.type = c.type == OracleType::Null ? OracleType::Text : c.type;
            x.softType = c.softType;
        }
        return;
    case Kind::Tuple: operands(x); return;
    case Kind::Extract:
        operands(x);
        // Text is converted to a date before the field is taken; the result is a number.
        toDate(x.args[0]);
        x.type = OracleType::Number;
        return;
    case Kind::Trim:
        operands(x);
        for (auto& a : x.args)
            toText(a);
        x.type = OracleType::Text;
        return;
    default: return predicate(x);
    }
}

void Typer::operands(BoundExpr& e)
{
    for (auto& a : e.args)
        expr(a);
}

void Typer::parameter(BoundExpr& e)
{
    // A name not in the map keeps its bound type; a listed one is typed from its SQL type and
    // marked soft, so type checks elsewhere let it pass.
    auto it = params_.find(e.name);
    if (it == params_.end())
        return;
    e.type = fromSqlType(it->second.type);
    e.softType = true;
}

void Typer::arithmetic(BoundExpr& e)
{
    // Text operands become numbers first, so only real dates count as dates below.
    operands(e);
    for (auto& a : e.args)
        toNumber(a);
    const BoundExpr& a = *e.args[0];
    if (e.kind == Kind::Negate) {
        if (a.type == OracleType::Date && !a.softType)
            inconsistentTypes(OracleType::Number, OracleType::Date, e.offset);
        e.type = a.type == OracleType::Null || a.type == OracleType::Unknown ? a.type : OracleType::Number;
        return;
    }
    const BoundExpr& b = *e.args[1];
    const std::string& o = e.name;
    const bool aDate = a.type == OracleType::Date, bDate = b.type == OracleType::Date;
    OracleType type = OracleType::Number;
    // For example, SYSDATE + 1 is a Date and SYSDATE - hire_date is a Number. A number minus a
    // date fails unless the number is soft, and * or / with a non-soft date fails.
    if (o == "+") {
        if (aDate && bDate)
            fail("ORA-00975: date + date not allowed", e.offset);
        type = aDate || bDate ? OracleType::Date : OracleType::Number;
    } else if (o == "-") {
        if (!aDate && bDate && !a.softType && a.type == OracleType::Number)
            inconsistentTypes(OracleType::Date, OracleType::Number, e.offset);
        type = aDate && bDate ? OracleType::Number : (aDate ? OracleType::Date : OracleType::Number);
    } else if ((aDate && !a.softType) || (bDate && !b.softType)) {
        inconsistentTypes(OracleType::Number, OracleType::Date, e.offset);
    }
    // An operand of unknown type may be a date at run time: the value will tell.
    if (!aDate && !bDate && (a.type == OracleType::Unknown || b.type == OracleType::Unknown))
        type = OracleType::Unknown;
    // NULL and a constant give NULL whatever the row.
    if ((a.type == OracleType::Null || b.type == OracleType::Null) && isConstant(a) && isConstant(b))
        type = OracleType::Null;
    e.type = type;
}

void Typer::caseExpr(BoundExpr& e)
{
    if (e.operand)
        expr(e.operand);
    operands(e);
    if (e.otherwise)
        expr(e.otherwise);
    std::vector<const BoundExpr*> results;
    // Arguments alternate WHEN then THEN, so the odd indices are the results; ELSE is added last.
    for (std::size_t i = 1; i < e.args.size(); i += 2)
        results.push_back(e.args[i].get());
    if (e.otherwise)
        results.push_back(e.otherwise.get());
    bool soft = false;
    OracleType type = resultType(results, false, soft);
    // Oracle refuses results of different types in one CASE.
    for (const BoundExpr* r : results)
        if (isDefinite(type) && isDefinite(r->type) && r->type != type && !soft && !r->softType)
            inconsistentTypes(type, r->type, e.offset);
    if (e.operand)
        for (std::size_t i = 0; i + 1 < e.args.size(); i += 2)
            comparable(e.operand, e.args[i], e.offset);
    e.type = type;
    e.softType = soft;
}

// CAST as the conversion it asks for; the cast value takes the type cast to.
void Typer::cast(ExprPtr& e)
{
    // Number to date and date to number are refused unless the value is soft; the final else
    // treats every other target as Date.
    ExprPtr& value = e->args[0];
    expr(value);
    const OracleType target = e->type;
    if (target == OracleType::Number && value->type == OracleType::Date && !value->softType)
        inconsistentTypes(OracleType::Number, OracleType::Date, e->offset);
    if (target == OracleType::Date && value->type == OracleType::Number && !value->softType)
        inconsistentTypes(OracleType::Date, OracleType::Number, e->offset);
    if (target == OracleType::Text)
        toText(value);
    else if (target == OracleType::Number)
        toNumber(value);
    else
        toDate(value);
    // CAST to integer keeps its own node and is always a number.
    if (e->kind == Kind::CastToInteger) {
        e->type = OracleType::Number;
        return;
    }
    // A Conversion node is replaced by the converted value itself. For example, CAST('1' AS
    // NUMBER) becomes Conversion(Number)['1'], and CAST(NULL AS DATE) becomes the NULL retyped as
    // Date.
    ExprPtr result = std::move(value);
    if (target != OracleType::Number || result->type == OracleType::Null || result->type == OracleType::Unknown)
        result->type = target;
    e = std::move(result);
}

void Typer::predicate(BoundExpr& e)
{
    operands(e);
    // Every predicate, including AND, OR and NOT, yields a Number.
    e.type = OracleType::Number;
    switch (e.kind) {
    case Kind::Comparison: comparable(e.args[0], e.args[1], e.offset); return;
    case Kind::Like:
        for (auto& a : e.args)
            toText(a);
        return;
    case Kind::Between:
        comparable(e.args[0], e.args[1], e.offset);
        comparable(e.args[0], e.args[2], e.offset);
        return;
    case Kind::InList:
        // Each item is made comparable with the value; the value itself stays as written.
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            // A temporary literal stands in for the value, so any conversion comparable makes to
            // the value lands on the throwaway. A text item against a date value is wrapped as a
            // date; a date item against a text value leaves both unchanged.
            ExprPtr subject = makeExpr(Kind::Literal, e.offset);
            subject->type = e.args[0]->type;
            subject->softType = e.args[0]->softType;
            comparable(subject, e.args[i], e.offset);
        }
        return;
    default: return;  // AND, OR, NOT, IS NULL
    }
}

void typeTree(BoundScript& script, const ParamMap& params)
{
    // One Typer, holding the parameter map, types every statement in script order.
    Typer typer(params);
    for (BoundStatement& st : script.statements)
        typer.statement(st);
}

} // namespace dbaccess::dialect
