// The print pass (Printing.h): built-in functions. Native SQLite functions
// where they mean the same, the ora_* functions (functions/) otherwise.

#include "passes/Printer.h"

#include "functions/FunctionNames.h"

#include "dbaccess/AsciiText.h"

#include <cmath>
#include <optional>

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

namespace {

// A positive whole number the statement itself writes.
bool literalPosition(const BoundExpr& e)
{
    return e.isStatementLiteral() && e.value.isNumber() && e.value.number == std::trunc(e.value.number)
           && e.value.number >= 1 && e.value.number < 1e9;
}

// TO_CHAR(date, 'DDMMYYYY') and the like print natively through strftime.
std::optional<std::string> strftimeFormat(std::string_view f)
{
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::string_view e) { return startsWithIgnoringCase(f.substr(i), e); };
    while (i < f.size()) {
        const char c = f[i];
        if (c == '/' || c == '-' || c == ':' || c == ' ' || c == '.' || c == ',' || c == ';') {
            out += c;
            ++i;
        } else if (at("YYYY")) {
            out += "%Y";
            i += 4;
        } else if (at("HH24")) {
            out += "%H";
            i += 4;
        } else if (at("MM")) {
            out += "%m";
            i += 2;
        } else if (at("DD") && !at("DDD")) {
            out += "%d";
            i += 2;
        } else if (at("MI")) {
            out += "%M";
            i += 2;
        } else if (at("SS") && !at("SSSSS")) {
            out += "%S";
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

const char* mathFunction(Builtin f)
{
    switch (f) {
    case Builtin::Abs: return "abs";
    case Builtin::Sign: return "sign";
    case Builtin::Ceil: return "ceil";
    case Builtin::Floor: return "floor";
    case Builtin::Sqrt: return fn::kSqrt;
    case Builtin::Exp: return fn::kExp;
    case Builtin::Ln: return fn::kLn;
    case Builtin::Power: return fn::kPower;
    case Builtin::Log: return fn::kLog;
    case Builtin::Mod: return fn::kMod;
    case Builtin::AddMonths: return fn::kAddMonths;
    case Builtin::MonthsBetween: return fn::kMonthsBetween;
    case Builtin::LastDay: return fn::kLastDay;
    case Builtin::ToDate: return fn::kToDate;
    case Builtin::ToNumber: return fn::kToNumber;
    case Builtin::Greatest: return "max";
    case Builtin::Least: return "min";
    case Builtin::Coalesce: return "COALESCE";
    case Builtin::Nullif: return "NULLIF";
    default: return nullptr;
    }
}

} // namespace

Printed Printer::function(const BoundExpr& e)
{
    if (const char* name = mathFunction(e.function))
        return call(name, arguments(e));
    switch (e.function) {
    case Builtin::Decode: return decode(e);
    case Builtin::Nvl2:
        return Printed{"CASE WHEN " + paren(expr(*e.args[0])) + " IS NOT NULL THEN " + expr(*e.args[1]).sql + " ELSE "
                           + expr(*e.args[2]).sql + " END",
                       true};
    case Builtin::Trunc:
    case Builtin::Round: return roundOrTrunc(e);
    case Builtin::ToChar: return toChar(e);
    default: return textFunction(e);
    }
}

// DECODE: CASE x WHEN lit THEN ... when every search value is a literal,
// else CASE WHEN x IS s THEN ..., so that NULL matches NULL.
Printed Printer::decode(const BoundExpr& e)
{
    bool simple = true;
    for (std::size_t i = 1; i + 1 < e.args.size(); i += 2)
        simple = simple && e.args[i]->isStatementLiteral() && !e.args[i]->value.isNull();
    const std::string subject = paren(expr(*e.args[0]));
    std::string sql = simple ? "CASE " + subject : "CASE";
    for (std::size_t i = 1; i + 1 < e.args.size(); i += 2) {
        const BoundExpr& s = *e.args[i];
        std::string test = expr(s).sql;
        if (!simple)
            test = s.isLiteral() && s.value.isNull() ? subject + " IS NULL" : subject + " IS " + paren(expr(s));
        sql += " WHEN " + test + " THEN " + expr(*e.args[i + 1]).sql;
    }
    if (e.args.size() % 2 == 0)
        sql += " ELSE " + expr(*e.args.back()).sql;
    return Printed{sql + " END", true};
}

// ROUND and TRUNC: of a date to the day natively, to a format or of a number
// through ora_date_round, ora_date_trunc, ora_round and ora_trunc.
Printed Printer::roundOrTrunc(const BoundExpr& e)
{
    const bool round = e.function == Builtin::Round;
    if (e.args[0]->type == OracleType::Date) {
        if (e.args.size() == 1) {
            // Midnight of the day: a value half a millisecond below midnight counts as that midnight.
            return Printed{std::string("CAST(") + paren(expr(*e.args[0])) + (round ? " + 1.000000005787037" : " + 0.500000005787037")
                               + " AS INTEGER) - 0.5",
                           false};
        }
        return call(round ? fn::kDateRound : fn::kDateTrunc, arguments(e));
    }
    return call(round ? fn::kRound : fn::kTrunc, arguments(e));
}

Printed Printer::toChar(const BoundExpr& e)
{
    const BoundExpr& value = *e.args[0];
    if (value.type != OracleType::Date)
        return call(fn::kNumberText, arguments(e));
    if (e.args.size() > 1) {
        const BoundExpr& format = *e.args[1];
        if (format.isStatementLiteral() && format.value.isText())
            if (auto native = strftimeFormat(format.value.text))
                return call("strftime", quoteString(*native) + ", " + expr(value).sql);
    }
    return call(fn::kDateText, arguments(e));
}

Printed Printer::textFunction(const BoundExpr& e)
{
    switch (e.function) {
    // SQLite's upper() and lower() know only ASCII; Oracle's know accented letters.
    case Builtin::Upper: return call(fn::kUpper, arguments(e));
    case Builtin::Lower: return call(fn::kLower, arguments(e));
    case Builtin::Initcap: return call(fn::kInitcap, arguments(e));
    // Oracle's text functions give NULL where SQLite's give ''.
    case Builtin::Ltrim: return call("NULLIF", call("ltrim", arguments(e)).sql + ", ''");
    case Builtin::Rtrim: return call("NULLIF", call("rtrim", arguments(e)).sql + ", ''");
    case Builtin::Substr:
        // Positions from 1 and positive lengths mean the same in SQLite.
        if (literalPosition(*e.args[1]) && (e.args.size() < 3 || literalPosition(*e.args[2])))
            return call("NULLIF", call("substr", arguments(e)).sql + ", ''");
        return call(fn::kSubstr, arguments(e));
    case Builtin::Instr: return call(e.args.size() == 2 ? "instr" : fn::kInstr, arguments(e));
    case Builtin::Length: return call("length", arguments(e));
    case Builtin::Replace: return call(fn::kReplace, arguments(e));
    case Builtin::Lpad: return call(fn::kLpad, arguments(e));
    case Builtin::Rpad: return call(fn::kRpad, arguments(e));
    case Builtin::Chr: return call("char", arguments(e));
    case Builtin::Ascii: return call("unicode", arguments(e));
    default: {  // CONCAT
        auto part = [this](const BoundExpr& x) {
            return x.isStatementLiteral() ? expr(x).sql : "COALESCE(" + expr(x).sql + ", '')";
        };
        return call("NULLIF", part(*e.args[0]) + " || " + part(*e.args[1]) + ", ''");
    }
    }
}

} // namespace dbaccess::dialect
