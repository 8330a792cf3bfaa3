// The type pass (Typing.h): built-in functions, aggregates and analytic
// functions.

#include "passes/Typer.h"

#include "passes/Errors.h"
#include "tree/Builtins.h"

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

namespace {

// A function of a NULL constant (and only constants) that is NULL itself.
bool nullOfConstants(const BoundExpr& e)
{
    // Returns false as soon as any argument is not a constant; otherwise true only if at least one
    // constant argument is typed Null. So TRUNC(NULL, 2) gives true and TRUNC(col, NULL) gives
    // false.
    bool anyNull = false;
    for (const auto& a : e.args) {
        if (!isConstant(*a))
            return false;
        anyNull = anyNull || a->type == OracleType::Null;
    }
    return anyNull;
}

// Result types taken from an argument go through this, so that MIN(NULL) or FIRST_VALUE(NULL)
// comes out as text rather than as NULL.
OracleType nullIsText(OracleType t)
{
    return t == OracleType::Null ? OracleType::Text : t;
}

} // namespace

void Typer::function(ExprPtr& e)
{
    BoundExpr& x = *e;
    // The arguments and the window's PARTITION BY and ORDER BY terms are typed before the switch,
    // so each branch below can read args[i]->type.
    operands(x);
    if (x.over) {
        for (auto& p : x.over->partitionBy)
            expr(p);
        for (auto& o : x.over->orderBy)
            expr(o.expr);
    }
    switch (x.function) {
    case Builtin::Count: case Builtin::Sum: case Builtin::Avg: case Builtin::Min: case Builtin::Max:
    case Builtin::RowNumber: case Builtin::Rank: case Builtin::DenseRank: case Builtin::PercentRank:
    case Builtin::CumeDist: case Builtin::Ntile: case Builtin::Lag: case Builtin::Lead:
    case Builtin::FirstValue: case Builtin::LastValue: case Builtin::NthValue:
        return aggregate(x);
    case Builtin::Decode: case Builtin::Nvl: case Builtin::Coalesce: case Builtin::Nvl2: case Builtin::Nullif:
    case Builtin::Greatest: case Builtin::Least:
        return choice(e);
    case Builtin::ToChar: case Builtin::ToDate: case Builtin::ToNumber:
        return conversionFunction(e);
    case Builtin::Trunc: case Builtin::Round: case Builtin::Mod: case Builtin::Abs: case Builtin::Sign:
    case Builtin::Ceil: case Builtin::Floor: case Builtin::Sqrt: case Builtin::Exp: case Builtin::Ln:
    case Builtin::Power: case Builtin::Log: case Builtin::AddMonths: case Builtin::MonthsBetween:
    case Builtin::LastDay:
        return numberOrDateFunction(x);
    // Every builtin not listed above, including any new one, falls into text typing.
    default:
        return textFunction(x);
    }
}

void Typer::aggregate(BoundExpr& e)
{
    // Number is the default for COUNT and the numbering functions; the cases below overwrite it
    // where the argument decides.
    e.type = OracleType::Number;
    switch (e.function) {
    case Builtin::Ntile: toNumber(e.args[0]); return;
    case Builtin::Lag:
    case Builtin::Lead:
        // LAG and LEAD keep the value's type. The offset (second argument) is made a number, and
        // the default (third) is converted to the value's type, so LAG(date_col, 1, text) turns
        // the text default into a date.
        e.type = nullIsText(e.args[0]->type);
        e.softType = e.args[0]->softType;
        if (e.args.size() > 1)
            toNumber(e.args[1]);
        if (e.args.size() > 2)
            coerce(e.args[2], e.type, e.offset);
        return;
    case Builtin::FirstValue:
    case Builtin::LastValue: e.type = nullIsText(e.args[0]->type); return;
    case Builtin::NthValue:
        e.type = nullIsText(e.args[0]->type);
        toNumber(e.args[1]);
        return;
    case Builtin::Sum:
    case Builtin::Avg:
        // A SUM or AVG over a date not marked softType is refused as ORA-00932; a softType date is
        // converted to a number instead.
        if (e.args[0]->type == OracleType::Date && !e.args[0]->softType)
            inconsistentTypes(OracleType::Number, OracleType::Date, e.offset);
        toNumber(e.args[0]);
        return;
    case Builtin::Min:
    case Builtin::Max:
        e.type = nullIsText(e.args[0]->type);
        e.softType = e.args[0]->softType;
        return;
    default: return;  // COUNT and the numbering functions
    }
}

// DECODE, NVL, COALESCE, NVL2, NULLIF, GREATEST, LEAST: the type of their results.
void Typer::choice(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<ExprPtr>& a = x.args;
    bool soft = false;
    switch (x.function) {
    case Builtin::Decode: {
        // DECODE(x, s1, r1, ..., [default]): the first result's type, text when that is NULL.
        std::vector<const BoundExpr*> results;
        // Results sit at positions 2, 4, ..., and an even argument count means the last argument
        // is the default. DECODE(x, 1, 'a', 2, 'b', 'z') has six arguments, so its results are
        // positions 2 and 4 and its default is position 5.
        for (std::size_t i = 2; i < a.size(); i += 2)
            results.push_back(a[i].get());
        if (a.size() % 2 == 0)
            results.push_back(a.back().get());
        // Every result and the default are converted to the type chosen here, which is text when
        // all of them are NULL.
        OracleType type = resultType(results, true, soft);
        if (type == OracleType::Null)
            type = OracleType::Text;
        for (std::size_t i = 2; i < a.size(); i += 2)
            coerce(a[i], type, x.offset);
        if (a.size() % 2 == 0)
            coerce(a.back(), type, x.offset);
        // The searches sit at odd positions, and i + 1 < size stops before the final result or
        // default. With six arguments, positions 1 and 3 are each checked against x.
        for (std::size_t i = 1; i + 1 < a.size(); i += 2)
            comparable(a[0], a[i], x.offset);
        x.type = type;
        x.softType = soft;
        return;
    }
    case Builtin::Nvl:
    case Builtin::Coalesce: {
        std::vector<const BoundExpr*> results;
        for (const auto& r : a)
            results.push_back(r.get());
        const OracleType type = resultType(results, false, soft);
        for (auto& r : a)
            coerce(r, type == OracleType::Null ? r->type : type, x.offset);
        x.type = type;
        x.softType = soft;
        return;
    }
    case Builtin::Nvl2: {
        // Only the second and third arguments decide the result; the first is only tested for NULL
        // and keeps its own type.
        const OracleType type = resultType({a[1].get(), a[2].get()}, true, soft);
        coerce(a[2], type, x.offset);
        x.type = type;
        return;
    }
    case Builtin::Nullif:
        comparable(a[0], a[1], x.offset);
        // NULLIF compares both arguments but returns the first one's type.
        x.type = nullIsText(a[0]->type);
        return;
    default: {  // GREATEST, LEAST
        if (a.size() == 1) {
            // a[0] is moved into a local before e is assigned, because assigning e releases the
            // node that owns a. From this point x must not be used.
            ExprPtr only = std::move(a[0]);
            e = std::move(only);
            return;
        }
        // Every argument takes the first one's type, so GREATEST(1, '2') converts '2' to a number.
        const OracleType type = nullIsText(a[0]->type);
        for (auto& r : a)
            coerce(r, type, x.offset);
        x.type = type;
        return;
    }
    }
}

// TO_CHAR, TO_DATE, TO_NUMBER: what is already of the type asked for passes
// through; a text to number is the implicit conversion.
void Typer::conversionFunction(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<ExprPtr>& a = x.args;
    switch (x.function) {
    case Builtin::ToChar:
        if (a.size() > 1)
            toText(a[1]);
        if (a[0]->type == OracleType::Date) {
            // TO_CHAR of a date gives text, or NULL when the format is the NULL constant.
            x.type = a.size() > 1 && isNullConstant(*a[1]) ? OracleType::Null : OracleType::Text;
            return;
        }
        // TO_CHAR of text with no format is just that text, so the call is replaced by its
        // argument.
        if (a[0]->type == OracleType::Text && a.size() == 1) {
            ExprPtr value = std::move(a[0]);
            e = std::move(value);
            return;
        }
        if (a.size() > 1)
            toNumber(a[0]);
        x.type = isNullConstant(*a[0]) ? OracleType::Null : OracleType::Text;
        return;
    case Builtin::ToDate:
        // TO_DATE of a date is the date itself; only a value that is not a date is parsed.
        if (a[0]->type == OracleType::Date) {
            ExprPtr value = std::move(a[0]);
            e = std::move(value);
            return;
        }
        if (a.size() == 3)
            unsupported("TO_DATE with NLS parameters", x.offset);
        for (auto& arg : a)
            toText(arg);
        x.type = isNullConstant(*a[0]) ? OracleType::Null : OracleType::Date;
        return;
    default:  // TO_NUMBER
        // A lone number or text argument becomes the argument under toNumber, which is the
        // implicit conversion, and the call disappears.
        if (a.size() == 1 && (a[0]->type == OracleType::Number || a[0]->type == OracleType::Text)) {
            ExprPtr value = std::move(a[0]);
            toNumber(value);
            e = std::move(value);
            return;
        }
        if (a.size() > 1)
            toText(a[1]);
        x.type = OracleType::Number;
        return;
    }
}

void Typer::numberOrDateFunction(BoundExpr& e)
{
    std::vector<ExprPtr>& a = e.args;
    switch (e.function) {
    case Builtin::Trunc:
    case Builtin::Round:
        // TRUNC and ROUND on a date take a text format and give a date.
        if (a[0]->type == OracleType::Date) {
            if (a.size() > 1)
                toText(a[1]);
            e.type = OracleType::Date;
            return;
        }
        // A number; or a value of unknown type (an unbound parameter), which
        // the result's value will type at run time.
        e.type = a[0]->type == OracleType::Unknown ? OracleType::Unknown : OracleType::Number;
        for (auto& arg : a)
            toNumber(arg);
        // An all-constant call with a NULL argument, such as ROUND(NULL) or ROUND(NULL, 2), is
        // typed Null.
        if (nullOfConstants(e))
            e.type = OracleType::Null;
        return;
    case Builtin::AddMonths:
        // ADD_MONTHS, MONTHS_BETWEEN and LAST_DAY convert their date arguments implicitly, which
        // is how a text argument becomes a Conversion node.
        toDate(a[0]);
        toNumber(a[1]);
        e.type = OracleType::Date;
        return;
    case Builtin::MonthsBetween:
        toDate(a[0]);
        toDate(a[1]);
        e.type = OracleType::Number;
        return;
    case Builtin::LastDay:
        toDate(a[0]);
        e.type = OracleType::Date;
        return;
    default:  // MOD and the mathematical functions
        for (auto& arg : a)
            toNumber(arg);
        e.type = OracleType::Number;
        return;
    }
}

void Typer::textFunction(BoundExpr& e)
{
    std::vector<ExprPtr>& a = e.args;
    // Text is the default; INSTR, LENGTH and ASCII overwrite it with Number.
    e.type = OracleType::Text;
    switch (e.function) {
    case Builtin::Upper:
    case Builtin::Lower:
    case Builtin::Initcap:
        toText(a[0]);
        // UPPER, LOWER and INITCAP of the NULL constant are NULL rather than text.
        if (isNullConstant(*a[0]))
            e.type = OracleType::Null;
        return;
    case Builtin::Substr:
        toText(a[0]);
        // Every argument after the string (the position and the optional length) is a number.
        for (std::size_t i = 1; i < a.size(); ++i)
            toNumber(a[i]);
        return;
    case Builtin::Instr:
        toText(a[0]);
        toText(a[1]);
        for (std::size_t i = 2; i < a.size(); ++i)
            toNumber(a[i]);
        e.type = OracleType::Number;
        return;
    case Builtin::Lpad:
    case Builtin::Rpad:
        toText(a[0]);
        toNumber(a[1]);
        if (a.size() > 2)
            toText(a[2]);
        return;
    case Builtin::Chr: toNumber(a[0]); return;
    case Builtin::Concat:
        toText(a[0]);
        toText(a[1]);
        // When one side of CONCAT is the NULL constant, the result takes the other side's type as
        // it stands after toText. CONCAT(NULL, NULL) therefore stays NULL.
        if (isNullConstant(*a[0]))
            e.type = a[1]->type;
        else if (isNullConstant(*a[1]))
            e.type = a[0]->type;
        return;
    default:  // LTRIM, RTRIM, LENGTH, REPLACE, ASCII
        for (auto& arg : a)
            toText(arg);
        // LENGTH and ASCII read text but give a number.
        if (e.function == Builtin::Length || e.function == Builtin::Ascii)
            e.type = OracleType::Number;
        return;
    }
}

} // namespace dbaccess::dialect
