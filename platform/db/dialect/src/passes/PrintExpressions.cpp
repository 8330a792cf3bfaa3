// The print pass (Printing.h): operators, predicates, aggregates and the
// implicit conversions. Oracle's number arithmetic, comparisons, sums and
// averages are each printed in one function here.

#include "passes/Printer.h"

#include "functions/FunctionNames.h"
#include "tree/Builtins.h"

#include "dbaccess/AsciiText.h"

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

Printed Printer::expr(const BoundExpr& e)
{
    switch (e.kind) {
    case Kind::Literal: return literal(e.value, e.type);
    case Kind::Parameter: return Printed{std::string(1, kMarkBegin) + e.name + kMarkEnd, true};
    case Kind::Column:
    case Kind::OutputColumn:
    case Kind::RowId: return column(e);
    case Kind::Sysdate: return call(fn::kSysdate, "");
    case Kind::User: return call(fn::kUser, "");
    case Kind::RowNumber: return Printed{"row_number() OVER ()", true};
    case Kind::RoutineCall: return call(functionName(e.name), arguments(e));
    case Kind::Function: return isAggregate(e.function) || isAnalyticOnly(e.function) ? aggregate(e) : function(e);
    case Kind::Negate: return negation(e);
    case Kind::Arithmetic: return arithmetic(e);
    case Kind::Concatenation: return concatenation(e);
    case Kind::Comparison: return comparison(e);
    case Kind::Case: return caseExpr(e);
    case Kind::Conversion: return conversion(e);
    case Kind::ScalarQuery: return Printed{"(" + query(*e.query) + ")", true};
    case Kind::Tuple: return Printed{"(" + arguments(e) + ")", true};
    case Kind::CastToInteger: return call(fn::kRound, expr(*e.args[0]).sql);
    case Kind::Extract: {
        const char* f = e.name == "YEAR" ? "%Y" : e.name == "MONTH" ? "%m" : "%d";
        return Printed{"CAST(strftime('" + std::string(f) + "', " + expr(*e.args[0]).sql + ") AS INTEGER)", true};
    }
    case Kind::Trim: {
        // Oracle's text functions give NULL where SQLite's give ''.
        const char* f = e.name == "LEADING" ? "ltrim" : e.name == "TRAILING" ? "rtrim" : "trim";
        return call("NULLIF", call(f, arguments(e)).sql + ", ''");
    }
    default: return predicate(e);
    }
}

Printed Printer::column(const BoundExpr& e)
{
    if (e.kind == Kind::OutputColumn)
        return Printed{quoteIdentifier(e.name), true};
    if (e.kind == Kind::RowId)
        return Printed{e.source->alias + ".rowid", true};
    // The table function's columns c0, c1 ... are plain names of its own.
    if (e.source->kind == Source::Kind::GroupSums)
        return Printed{e.source->alias + "." + e.column->name, true};
    return Printed{e.source->alias + "." + quoteIdentifier(e.column->name), true};
}

std::string Printer::arguments(const BoundExpr& e, std::size_t from)
{
    std::string s;
    for (std::size_t i = from; i < e.args.size(); ++i)
        s += (i > from ? ", " : "") + expr(*e.args[i]).sql;
    return s;
}

namespace {

bool isNumber(const BoundExpr& e)
{
    return e.type == OracleType::Number;
}

// Whether a NUMBER expression may give a value that only a BLOB carries
// (ExactNumbers.h): stored values, literals and parameters never do, nor
// what merely chooses among them; a computed value may.
bool mayBeCarried(const BoundExpr& e)
{
    switch (e.kind) {
    case Kind::Literal:
    case Kind::Parameter: return false;
    case Kind::Column: return e.source->kind != Source::Kind::Table && e.source->kind != Source::Kind::Dual;
    case Kind::Negate: return mayBeCarried(*e.args[0]);
    case Kind::Case:
        for (std::size_t i = 1; i < e.args.size(); i += 2)
            if (mayBeCarried(*e.args[i]))
                return true;
        return e.otherwise && mayBeCarried(*e.otherwise);
    case Kind::Function:
        switch (e.function) {
        case Builtin::Count:
        case Builtin::RowNumber:
        case Builtin::Rank:
        case Builtin::DenseRank:
        case Builtin::Sign: return false;
        case Builtin::Nvl:
        case Builtin::Coalesce:
        case Builtin::Nvl2:
        case Builtin::Decode:
        case Builtin::Nullif:
            for (const ExprPtr& a : e.args)
                if (isNumber(*a) && mayBeCarried(*a))
                    return true;
            return false;
        default: return true;
        }
    default: return true;
    }
}

const char* exactOperation(const std::string& op)
{
    return op == "+" ? fn::kAdd : op == "-" ? fn::kSub : op == "*" ? fn::kMul : fn::kDiv;
}

} // namespace

// + - * / of numbers and dates. Numbers go through the exact functions:
// SQLite's doubles would leave 585.57 - 344.13 - 233 - 8.44 at 5.5E-14, and
// it divides integers as integers and gives NULL for a zero divisor, where
// the suite database divides exactly and fails on zero.
Printed Printer::arithmetic(const BoundExpr& e)
{
    const Printed a = expr(*e.args[0]);
    const Printed b = expr(*e.args[1]);
    if (e.name == "-" && e.args[0]->type == OracleType::Date && e.args[1]->type == OracleType::Date) {
        // Oracle's dates hold whole seconds: their difference is a whole
        // number of seconds, without the binary noise of Julian day numbers.
        return Printed{"round((" + paren(a) + " - " + paren(b) + ") * 86400) / 86400.0", false};
    }
    if (e.type == OracleType::Date) {
        // A date moved by days: ORA-01841 past the range of a date, as the
        // suite database refuses, rather than a day of year 10000.
        const bool dateFirst = e.args[0]->type == OracleType::Date;
        const BoundExpr& days = dateFirst ? *e.args[1] : *e.args[0];
        std::string n = dateFirst ? b.sql : a.sql;
        if (e.name == "-")
            n = mayBeCarried(days) ? call(fn::kSub, "0, " + n).sql : "-" + paren(dateFirst ? b : a);
        return call(fn::kDateAdd, (dateFirst ? a.sql : b.sql) + ", " + n);
    }
    return call(exactOperation(e.name), a.sql + ", " + b.sql);
}

Printed Printer::negation(const BoundExpr& e)
{
    const BoundExpr& v = *e.args[0];
    // A carried value is a BLOB, which SQLite's minus would take for 0.
    if (isNumber(v) && mayBeCarried(v))
        return call(fn::kSub, "0, " + expr(v).sql);
    return Printed{"-" + paren(expr(v)), false};
}

// = <> < <= > >= of any two values. Equal numbers always have equal SQLite
// values, and the doubles that carry them are ordered as they are, so only
// an order with a carried value on either side needs ora_compare.
Printed Printer::comparison(const BoundExpr& e)
{
    const BoundExpr& a = *e.args[0];
    const BoundExpr& b = *e.args[1];
    if (e.name != "=" && e.name != "<>" && isNumber(a) && isNumber(b) && (mayBeCarried(a) || mayBeCarried(b)))
        return Printed{call(fn::kCompare, expr(a).sql + ", " + expr(b).sql).sql + " " + e.name + " 0", false};
    return Printed{paren(expr(a)) + " " + e.name + " " + paren(expr(b)), false};
}

// || treats NULL as empty text and gives NULL for an empty result.
Printed Printer::concatenation(const BoundExpr& e)
{
    std::string sql;
    bool nonEmpty = false;
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        const BoundExpr& a = *e.args[i];
        const bool text = a.isStatementLiteral() && !a.value.isNull();
        nonEmpty = nonEmpty || text;
        sql += (i ? " || " : "") + (text ? expr(a).sql : "COALESCE(" + expr(a).sql + ", '')");
    }
    if (nonEmpty)
        return Printed{sql, e.args.size() == 1};
    return call("NULLIF", sql + ", ''");
}

Printed Printer::predicate(const BoundExpr& e)
{
    const std::string no = e.negated ? " NOT" : "";
    switch (e.kind) {
    case Kind::And:
    case Kind::Or: {
        std::string sql;
        for (std::size_t i = 0; i < e.args.size(); ++i)
            sql += (i ? (e.kind == Kind::And ? " AND " : " OR ") : "") + paren(expr(*e.args[i]));
        return Printed{sql, false};
    }
    case Kind::Not: return Printed{"NOT " + paren(expr(*e.args[0])), false};
    case Kind::IsNull: return Printed{paren(expr(*e.args[0])) + (e.negated ? " IS NOT NULL" : " IS NULL"), false};
    case Kind::Like: {
        std::string sql = paren(expr(*e.args[0])) + no + " LIKE " + paren(expr(*e.args[1]));
        if (e.args.size() > 2)
            sql += " ESCAPE " + paren(expr(*e.args[2]));
        return Printed{sql, false};
    }
    case Kind::Between: {
        const BoundExpr& v = *e.args[0];
        const BoundExpr& low = *e.args[1];
        const BoundExpr& high = *e.args[2];
        if (isNumber(v) && isNumber(low) && isNumber(high) && (mayBeCarried(v) || mayBeCarried(low) || mayBeCarried(high))) {
            const std::string value = expr(v).sql;
            return Printed{(e.negated ? "NOT (" : "(") + call(fn::kCompare, value + ", " + expr(low).sql).sql + " >= 0 AND "
                               + call(fn::kCompare, value + ", " + expr(high).sql).sql + " <= 0)",
                           false};
        }
        return Printed{paren(expr(v)) + no + " BETWEEN " + paren(expr(low)) + " AND " + paren(expr(high)), false};
    }
    case Kind::InList: return Printed{paren(expr(*e.args[0])) + no + " IN (" + arguments(e, 1) + ")", false};
    case Kind::InQuery: return Printed{paren(expr(*e.args[0])) + no + " IN (" + query(*e.query) + ")", false};
    default: return Printed{"EXISTS (" + query(*e.query) + ")", false};
    }
}

Printed Printer::caseExpr(const BoundExpr& e)
{
    std::string sql = "CASE";
    if (e.operand)
        sql += " " + paren(expr(*e.operand));
    for (std::size_t i = 0; i + 1 < e.args.size(); i += 2)
        sql += " WHEN " + expr(*e.args[i]).sql + " THEN " + expr(*e.args[i + 1]).sql;
    if (e.writtenElse)
        sql += " ELSE " + expr(*e.otherwise).sql;
    return Printed{sql + " END", true};
}

// COUNT, SUM, AVG, MIN, MAX, also over a window, and the analytic functions.
Printed Printer::aggregate(const BoundExpr& e)
{
    // SUM and AVG of numbers are exact (ora_sum, ora_avg), also over windows.
    const bool exact = (e.function == Builtin::Sum || e.function == Builtin::Avg) && !e.star && isNumber(*e.args[0]);
    const std::string name = exact ? (e.function == Builtin::Sum ? fn::kSum : fn::kAvg) : asciiLower(e.name);
    std::string sql = name + "(" + (e.distinct ? "DISTINCT " : "") + (e.star ? "*" : arguments(e)) + ")";
    if (e.over)
        sql += window(*e.over);
    return Printed{sql, true};
}

std::string Printer::window(const BoundWindow& w)
{
    std::string s = " OVER (";
    std::string sep;
    if (!w.partitionBy.empty()) {
        s += "PARTITION BY ";
        for (std::size_t i = 0; i < w.partitionBy.size(); ++i)
            s += (i ? ", " : "") + orderTerm(expr(*w.partitionBy[i]), *w.partitionBy[i]);
        sep = " ";
    }
    if (!w.orderBy.empty()) {
        s += sep + "ORDER BY ";
        for (std::size_t i = 0; i < w.orderBy.size(); ++i)
            s += (i ? ", " : "") + orderTerm(expr(*w.orderBy[i].expr), *w.orderBy[i].expr) + orderSuffix(w.orderBy[i]);
        if (!w.frame.empty())
            s += " " + w.frame;
    }
    return s + ")";
}

// The conversions Oracle makes implicitly, at run time.
Printed Printer::conversion(const BoundExpr& e)
{
    const std::string value = expr(*e.args[0]).sql;
    switch (e.type) {
    case OracleType::Number: return call(fn::kToNumber, value);
    case OracleType::Date: return call(fn::kToDate, value);
    default: return call(e.args[0]->type == OracleType::Date ? fn::kDateText : fn::kNumberText, value);
    }
}

} // namespace dbaccess::dialect
