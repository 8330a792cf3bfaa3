// The resolve pass (Resolve.h): expressions, names and function calls.

#include "passes/Resolver.h"

#include "passes/Errors.h"
#include "tree/Builtins.h"
#include "functions/OracleNumbers.h"
#include "functions/OracleDates.h"

#include "dbaccess/AsciiText.h"

#include <cmath>
#include <functional>

namespace dbaccess::dialect {

using ast::Expr;
using ast::Name;
using ast::OrderItem;
using ast::Query;
using ast::QueryBlock;
using ast::Statement;
using ast::WindowSpec;
using ast::Assignment;
using Kind = BoundExpr::Kind;

ExprPtr Resolver::expr(const Expr& e, NameContext& ctx)
{
    // Every expression level counts against the same depth as queries, because exprInner recurses
    // back through this function.
    checkNesting(++depth_, e.offset);
    ExprPtr out = exprInner(e, ctx);
    --depth_;
    return out;
}

ExprPtr Resolver::exprInner(const Expr& e, NameContext& ctx)
{
    switch (e.kind) {
    case Expr::Kind::Number:
    case Expr::Kind::String:
    case Expr::Kind::Null:
    case Expr::Kind::DateLiteral:
        return literal(e);
    case Expr::Kind::Parameter: {
        ExprPtr p = makeExpr(Kind::Parameter, e.offset);
        // Upper-casing the text makes spellings that differ only in case name one parameter.
        p->name = asciiUpper(e.text);
        return p;
    }
    case Expr::Kind::Name: return nameRef(e, ctx);
    case Expr::Kind::Call: return functionCall(e, ctx);
    case Expr::Kind::Unary:
    case Expr::Kind::Binary:
    case Expr::Kind::And:
    case Expr::Kind::Or:
    case Expr::Kind::Not:
    case Expr::Kind::Tuple:
    case Expr::Kind::Extract:
    case Expr::Kind::Trim:
        return operation(e, ctx);
    case Expr::Kind::Compare:
    case Expr::Kind::IsNull:
    case Expr::Kind::Like:
    case Expr::Kind::Between:
    case Expr::Kind::InList:
        return predicate(e, ctx);
    case Expr::Kind::InQuery:
    case Expr::Kind::Exists:
    case Expr::Kind::ScalarQuery:
        return subqueryExpr(e, ctx);
    case Expr::Kind::Case: return caseExpr(e, ctx);
    case Expr::Kind::Cast: return castExpr(e, ctx);
    }
    // Reached only when the kind matches none of the cases above.
    fail("ORA-00936: missing expression", e.offset);
}

ExprPtr Resolver::literal(const Expr& e)
{
    switch (e.kind) {
    case Expr::Kind::Number: {
        double v = 0;
        if (!oracle::parseNumber(e.text, v))
            fail("ORA-01722: invalid number", e.offset);
        // A number is integral only if its text has no '.', 'e' or 'E', its value is whole, and
        // its magnitude is below 9e18 so it fits a long long. "42" becomes an integer, while
        // "42.0" and "1e3" become numbers.
        const bool integral = e.text.find_first_of(".eE") == std::string::npos && v == std::trunc(v) && std::fabs(v) < 9e18;
        return makeLiteral(integral ? KnownValue::ofInteger(static_cast<long long>(v)) : KnownValue::ofNumber(v),
                           OracleType::Number, BoundExpr::Origin::Written, e.offset);
    }
    case Expr::Kind::String:
        // The suite's database has no empty text: '' is NULL.
        return makeLiteral(e.text.empty() ? KnownValue::null() : KnownValue::ofText(e.text), OracleType::Text,
                           BoundExpr::Origin::Written, e.offset);
    case Expr::Kind::DateLiteral: {
        double jd = 0;
        std::string error;
        // The text must match YYYY-MM-DD HH24:MI:SS. The value parseDate writes is kept as a
        // Number-valued literal typed Date.
        if (!oracle::parseDate(e.text, "YYYY-MM-DD HH24:MI:SS", jd, error))
            fail("ORA-01861: literal does not match format string", e.offset);
        return makeLiteral(KnownValue::ofNumber(jd), OracleType::Date, BoundExpr::Origin::Written, e.offset);
    }
    default:
        // Only Null reaches this branch here; it becomes a NULL literal typed Null.
        return makeLiteral(KnownValue::null(), OracleType::Null, BoundExpr::Origin::Written, e.offset);
    }
}

ExprPtr Resolver::operation(const Expr& e, NameContext& ctx)
{
    // A unary plus leaves no node; its operand is bound in its place.
    if (e.kind == Expr::Kind::Unary && e.text == "+")
        return expr(*e.args[0], ctx);
    ExprPtr out;
    switch (e.kind) {
    case Expr::Kind::Unary: out = makeExpr(Kind::Negate, e.offset); break;
    case Expr::Kind::Binary:
        if (e.text == "||") {
            // a || b || c as one list of operands (left-nested, as written).
            out = makeExpr(Kind::Concatenation, e.offset);
            std::vector<const Expr*> operands;
            std::function<void(const Expr&)> flatten = [&](const Expr& x) {
                for (const auto& a : x.args) {
                    // An operand is flattened only when it is a || node starting at the same token
                    // as its parent, which is what left nesting gives. a || b || c becomes [a, b,
                    // c], while in a || (b || c) the right side starts later and stays one
                    // operand.
                    if (a->kind == Expr::Kind::Binary && a->text == "||" && a->tokenBegin == x.tokenBegin)
                        flatten(*a);
                    else
                        operands.push_back(a.get());
                }
            };
            flatten(e);
            for (const Expr* x : operands)
                out->args.push_back(expr(*x, ctx));
            return out;
        }
        // Every other binary operator becomes Arithmetic, with the operator kept in name.
        out = makeExpr(Kind::Arithmetic, e.offset);
        break;
    case Expr::Kind::And: out = makeExpr(Kind::And, e.offset); break;
    case Expr::Kind::Or: out = makeExpr(Kind::Or, e.offset); break;
    case Expr::Kind::Not: out = makeExpr(Kind::Not, e.offset); break;
    case Expr::Kind::Tuple: out = makeExpr(Kind::Tuple, e.offset); break;
    case Expr::Kind::Extract: out = makeExpr(Kind::Extract, e.offset); break;
    default: out = makeExpr(Kind::Trim, e.offset); break;
    }
    // name holds the operator, the EXTRACT field or the TRIM text, as the parser stored it.
    out->name = e.text;
    for (const auto& a : e.args)
        out->args.push_back(expr(*a, ctx));
    // The field is checked after the arguments are bound, so errors inside the source expression
    // are reported first.
    if (e.kind == Expr::Kind::Extract && (e.text == "HOUR" || e.text == "MINUTE" || e.text == "SECOND"))
        fail("ORA-30076: invalid extract field for extract source", e.offset);
    return out;
}

ExprPtr Resolver::predicate(const Expr& e, NameContext& ctx)
{
    ExprPtr out;
    switch (e.kind) {
    case Expr::Kind::Compare: out = makeExpr(Kind::Comparison, e.offset); break;
    case Expr::Kind::IsNull: out = makeExpr(Kind::IsNull, e.offset); break;
    case Expr::Kind::Like: out = makeExpr(Kind::Like, e.offset); break;
    case Expr::Kind::Between: out = makeExpr(Kind::Between, e.offset); break;
    default: out = makeExpr(Kind::InList, e.offset); break;
    }
    out->name = e.text;
    out->negated = e.negated;
    // A tuple is refused as the left side of an IN list and as any element of the list. IS NULL on
    // a tuple fails with ORA-00920, but only after the arguments are bound.
    if (e.kind == Expr::Kind::InList && e.args[0]->kind == Expr::Kind::Tuple)
        unsupported("tuple IN list", e.offset);
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        if (e.kind == Expr::Kind::InList && i > 0 && e.args[i]->kind == Expr::Kind::Tuple)
            unsupported("tuple IN list", e.args[i]->offset);
        out->args.push_back(expr(*e.args[i], ctx));
    }
    if (e.kind == Expr::Kind::IsNull && e.args[0]->kind == Expr::Kind::Tuple)
        fail("ORA-00920: invalid relational operator", e.offset);
    return out;
}

ExprPtr Resolver::subqueryExpr(const Expr& e, NameContext& ctx)
{
    ExprPtr out;
    if (e.kind == Expr::Kind::InQuery) {
        out = makeExpr(Kind::InQuery, e.offset);
        out->negated = e.negated;
        out->args.push_back(expr(*e.args[0], ctx));
        // The subquery's outer scope is the current one, which lets it correlate. Its width must
        // match the left side: (a, b) IN (SELECT x FROM t) fails with ORA-00947.
        out->query = query(*e.query, ctx.scope);
        const std::size_t width = e.args[0]->kind == Expr::Kind::Tuple ? e.args[0]->args.size() : 1;
        if (out->query->columns.size() > width)
            fail("ORA-00913: too many values", e.query->offset);
        if (out->query->columns.size() < width)
            fail("ORA-00947: not enough values", e.query->offset);
        return out;
    }
    out = makeExpr(e.kind == Expr::Kind::Exists ? Kind::Exists : Kind::ScalarQuery, e.offset);
    out->query = query(*e.query, ctx.scope);
    // A scalar subquery must return exactly one column; EXISTS accepts any width.
    if (e.kind == Expr::Kind::ScalarQuery && out->query->columns.size() != 1)
        fail("ORA-00913: too many values", e.offset);
    return out;
}

ExprPtr Resolver::caseExpr(const Expr& e, NameContext& ctx)
{
    ExprPtr out = makeExpr(Kind::Case, e.offset);
    if (e.operand)
        out->operand = expr(*e.operand, ctx);
    for (const auto& a : e.args)
        out->args.push_back(expr(*a, ctx));
    // writtenElse records that ELSE appeared in the query text. The operand and arguments are
    // bound in written order.
    if (e.elseExpr) {
        out->otherwise = expr(*e.elseExpr, ctx);
        out->writtenElse = true;
    }
    return out;
}

ExprPtr Resolver::castExpr(const Expr& e, NameContext& ctx)
{
    // The value is bound before the type name is checked. TIMESTAMP falls into the date family,
    // and names outside the three families are refused, for example CAST(x AS XMLTYPE).
    ExprPtr value = expr(*e.args[0], ctx);
    const std::string& t = e.text;
    const bool number = t == "NUMBER" || t == "INTEGER" || t == "INT" || t == "SMALLINT" || t == "DECIMAL"
                        || t == "NUMERIC" || t == "FLOAT" || t == "REAL" || t == "DOUBLE" || t == "BINARY_DOUBLE"
                        || t == "BINARY_FLOAT";
    const bool text = t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR" || t == "CLOB";
    const bool date = t == "DATE" || t == "TIMESTAMP";
    if (!number && !text && !date)
        unsupported("CAST to " + t, e.offset);
    // Typed as the conversion it asks for; INTEGER is also rounded.
    ExprPtr out = makeExpr(t == "INTEGER" || t == "INT" || t == "SMALLINT" ? Kind::CastToInteger : Kind::Conversion, e.offset);
    out->type = number ? OracleType::Number : text ? OracleType::Text : OracleType::Date;
    out->name = t;
    out->args.push_back(std::move(value));
    return out;
}

// ---- names ------------------------------------------------------------------

ExprPtr Resolver::nameRef(const Expr& e, NameContext& ctx)
{
    const std::vector<Name>& n = e.names;
    // A one-part name is tried in order: pseudo-column, column in the scope chain, result alias,
    // ROWID, then routine. An unquoted column named SYSDATE is therefore always read as the
    // pseudo-column.
    if (n.size() == 1) {
        if (auto p = pseudoColumn(n[0], ctx.rownum))
            return std::move(*p);
        if (auto p = findColumn(ctx.scope, n[0], e.offset))
            return std::move(*p);
        // Inside an ORDER BY expression a result column's alias is the last resort.
        if (ctx.outputs) {
            for (const SelectItem& output : *ctx.outputs) {
                if (n[0].canonical() == output.name) {
                    ExprPtr p = makeExpr(Kind::OutputColumn, e.offset);
                    p->name = output.name;
                    return p;
                }
            }
        }
        if (!n[0].quoted && equalsIgnoringCase(n[0].text, "ROWID")) {
            // A bare ROWID needs exactly one source in the innermost scope; none, or a join, fails
            // with ORA-00918.
            if (!ctx.scope || ctx.scope->sources.size() != 1)
                fail("ORA-00918: column ambiguously defined", e.offset);
            return rowId(*ctx.scope->sources[0], e.offset);
        }
    } else if (n.size() <= 3) {
        // Two or three parts are resolved as qualified names. Four or more are tried only as a
        // routine.
        return qualifiedNameRef(e, ctx);
    }
    if (auto r = routineCall(e, ctx, true))
        return std::move(*r);
    invalidIdentifier(quotedNames(n), e.offset);
}

ExprPtr Resolver::qualifiedNameRef(const Expr& e, NameContext& ctx)
{
    const std::vector<Name>& n = e.names;
    // All parts but the last form the qualifier. For E.SAL, where E names EMP, the qualifier is E
    // and the column is SAL.
    const std::vector<Name> qualifier(n.begin(), n.end() - 1);
    // The first scope holding the qualifier decides the result: a column, ROWID, a routine or an
    // error. Outer scopes are not consulted after that. If no scope has the qualifier, the name
    // can still be a routine such as PKG.F.
    for (Scope* s = ctx.scope; s; s = s->parent) {
        Source* src = findQualifier(*s, qualifier);
        if (!src)
            continue;
        const Name& last = n.back();
        for (const auto& c : src->columns)
            if (sameName(last, *c, src->exactNames))
                return columnRef(*src, *c, e.offset);
        if (!last.quoted && equalsIgnoringCase(last.text, "ROWID"))
            return rowId(*src, e.offset);
        // A package routine may still carry this name.
        if (auto r = routineCall(e, ctx, true))
            return std::move(*r);
        invalidIdentifier(quotedNames(n), e.offset);
    }
    if (auto r = routineCall(e, ctx, true))
        return std::move(*r);
    invalidIdentifier(quotedNames(n), e.offset);
}

std::optional<ExprPtr> Resolver::pseudoColumn(const Name& n, RownumUse rownum)
{
    // A quoted name is never a pseudo-column.
    if (n.quoted)
        return std::nullopt;
    const std::string u = asciiUpper(n.text);
    if (u == "SYSDATE" || u == "CURRENT_DATE" || u == "SYSTIMESTAMP" || u == "CURRENT_TIMESTAMP" || u == "LOCALTIMESTAMP")
        return makeExpr(Kind::Sysdate, n.offset);
    if (u == "USER")
        return makeExpr(Kind::User, n.offset);
    // ROWNUM is allowed only where the context numbers rows; anywhere else it is refused along
    // with the other listed pseudo-columns.
    if (u == "ROWNUM" && rownum == RownumUse::Numbered)
        return makeExpr(Kind::RowNumber, n.offset);
    if (u == "ROWNUM" || u == "LEVEL" || u == "UID" || u == "ORA_ROWSCN" || u == "CONNECT_BY_ISLEAF"
        || u == "CONNECT_BY_ISCYCLE" || u == "SESSIONTIMEZONE" || u == "DBTIMEZONE")
        unsupported(u, n.offset);
    return std::nullopt;
}

std::optional<ExprPtr> Resolver::findColumn(Scope* scope, const Name& n, std::size_t offset)
{
    // Scopes are searched innermost first, and the first scope with a match wins, shadowing outer
    // ones. Within one scope, any second matching column, whether from another source or the same
    // one, fails with ORA-00918.
    for (Scope* s = scope; s; s = s->parent) {
        Source* hit = nullptr;
        SourceColumn* column = nullptr;
        for (Source* src : s->sources) {
            for (const auto& c : src->columns) {
                if (!sameName(n, *c, src->exactNames))
                    continue;
                if (hit && (hit != src || column != c.get()))
                    fail("ORA-00918: column ambiguously defined", offset);
                hit = src;
                column = c.get();
            }
        }
        if (hit)
            return columnRef(*hit, *column, offset);
    }
    return std::nullopt;
}

ExprPtr Resolver::rowId(Source& source, std::size_t offset)
{
    // ROWID exists only for catalog tables; views, common tables and DUAL fail with ORA-01445. The
    // source is marked used.
    if (source.kind != Source::Kind::Table)
        fail("ORA-01445: cannot select ROWID from, or sample, a join view without a key-preserved table", offset);
    source.used = true;
    ExprPtr p = makeExpr(Kind::RowId, offset);
    p->source = &source;
    p->name = "ROWID";
    return p;
}

std::optional<ExprPtr> Resolver::routineCall(const Expr& e, NameContext& ctx, bool withoutArguments)
{
    const std::string name = joinNames(e.names);
    std::optional<RoutineInfo> r = catalog_.routine(name);
    // An unknown name returns empty so the caller can report its own error. A procedure in
    // expression position fails with ORA-06576.
    if (!r)
        return std::nullopt;
    if (r->isProcedure)
        fail("ORA-06576: not a valid function or procedure name (" + name + ")", e.offset);
    // A name written without parentheses counts as zero arguments, so PKG.F resolves only if the
    // routine allows zero.
    const int count = withoutArguments ? 0 : static_cast<int>(e.args.size());
    if (count < r->minArgs || count > r->maxArgs)
        fail("PLS-00306: wrong number or types of arguments in call to '" + name + "'", e.offset);
    ExprPtr p = makeExpr(Kind::RoutineCall, e.offset);
    p->name = r->sqliteName;
    p->type = fromSqlType(r->resultType);
    if (!withoutArguments)
        p->args = arguments(e, ctx);
    return p;
}

// ---- function calls -----------------------------------------------------------

ExprPtr Resolver::functionCall(const Expr& e, NameContext& ctx)
{
    // Only a one-part name is looked up among built-ins; package routines skip straight to the
    // catalog. The order of checks is: aggregates and analytic functions, then OVER, DISTINCT and
    // * refused for everything else, then other built-ins, refused names, catalog routines, and
    // finally the error.
    const bool builtin = e.names.size() == 1;
    const std::string name = builtin ? e.names[0].canonical() : std::string();
    const BuiltinInfo* info = builtin ? findBuiltin(name) : nullptr;
    if (info && (isAggregate(info->function) || isAnalyticOnly(info->function)))
        return aggregate(e, info->function, ctx);
    if (builtin && e.over)
        unsupported("analytic function " + name, e.offset);
    if (e.distinct)
        fail("ORA-30482: DISTINCT option not allowed for this function", e.offset);
    if (e.star)
        fail("ORA-00936: missing expression", e.offset);
    if (info)
        return builtinCall(e, *info, ctx);
    if (builtin && isRefusedFunction(name))
        unsupported("function " + name, e.offset);
    if (auto r = routineCall(e, ctx, false))
        return std::move(*r);
    invalidIdentifier(quotedNames(e.names), e.offset);
}

namespace {

void checkArity(const Expr& e, std::size_t min, std::size_t max)
{
    // * always fails here, because only COUNT(*) is exempted, and it is exempted before this
    // check.
    if (e.star || e.args.size() < min || e.args.size() > max)
        fail("ORA-00909: invalid number of arguments (" + joinNames(e.names) + ")", e.offset);
}

} // namespace

ExprPtr Resolver::aggregate(const Expr& e, Builtin function, NameContext& ctx)
{
    const BuiltinInfo& info = builtinInfo(function);
    // An analytic-only function needs OVER, and DISTINCT is refused together with OVER.
    if (isAnalyticOnly(function) && !e.over)
        fail("ORA-30484: missing window specification for this function", e.offset);
    if (e.distinct && e.over)
        unsupported("DISTINCT in an analytic function", e.offset);
    ExprPtr out = makeExpr(Kind::Function, e.offset);
    out->function = function;
    out->name = info.name;
    out->distinct = e.distinct;
    // COUNT(*) sets star and skips the arity check; its argument list is empty.
    if (function == Builtin::Count && e.star)
        out->star = true;
    else
        checkArity(e, info.minArgs, info.maxArgs);
    out->args = arguments(e, ctx);
    if (e.over)
        out->over = window(*e.over, ctx);
    return out;
}

ExprPtr Resolver::builtinCall(const Expr& e, const BuiltinInfo& info, NameContext& ctx)
{
    if (info.function == Builtin::Decode) {
        // DECODE needs at least three arguments and has no upper bound here.
        if (e.args.size() < 3)
            fail("ORA-00938: not enough arguments for function", e.offset);
    } else {
        checkArity(e, info.minArgs, info.maxArgs);
    }
    // TO_CHAR's three-argument form is refused before any argument is bound. TO_NUMBER's is
    // refused after binding.
    if (info.function == Builtin::ToChar && e.args.size() == 3)
        unsupported("TO_CHAR with NLS parameters", e.offset);
    ExprPtr out = makeExpr(Kind::Function, e.offset);
    out->function = info.function;
    out->name = info.name;
    out->args = arguments(e, ctx);
    if (info.function == Builtin::ToNumber && e.args.size() == 3)
        unsupported("TO_NUMBER with NLS parameters", e.offset);
    return out;
}

std::unique_ptr<BoundWindow> Resolver::window(const WindowSpec& w, NameContext& ctx)
{
    auto out = std::make_unique<BoundWindow>();
    // PARTITION BY and window ORDER BY are bound in the calling context, so they see the same
    // names as the function's arguments. The frame is copied unchanged.
    for (const auto& p : w.partitionBy)
        out->partitionBy.push_back(expr(*p, ctx));
    for (const OrderItem& o : w.orderBy) {
        BoundOrderItem item;
        item.expr = expr(*o.expr, ctx);
        item.descending = o.descending;
        item.nulls = o.nulls == OrderItem::Nulls::First  ? BoundOrderItem::Nulls::First
                     : o.nulls == OrderItem::Nulls::Last ? BoundOrderItem::Nulls::Last
                                                         : BoundOrderItem::Nulls::Default;
        out->orderBy.push_back(std::move(item));
    }
    out->frame = w.frame;
    return out;
}

// Binds each argument in written order using the caller's context.
std::vector<ExprPtr> Resolver::arguments(const Expr& e, NameContext& ctx)
{
    std::vector<ExprPtr> args;
    for (const auto& a : e.args)
        args.push_back(expr(*a, ctx));
    return args;
}

} // namespace dbaccess::dialect
