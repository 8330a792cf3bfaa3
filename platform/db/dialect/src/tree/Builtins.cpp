/*
 * Describes the dialect's built-in functions and sorts them into groups. A fixed table gives each
 * Builtin value its upper-case name and an inclusive range for its argument count. A second list
 * names functions that are refused outright. Lookups scan these tables in order, either by exact
 * name or by enum value, so callers must upper-case names first. Both tables are constexpr with
 * internal linkage, so there is no start-up order to manage.
 */
#include "tree/Builtins.h"

#include <array>

namespace dbaccess::dialect {

namespace {

// Upper bound on arguments for functions with no fixed limit, such as COALESCE; a call with more
// than 1000 arguments falls outside the range.
constexpr std::size_t kMany = 1000;

// minArgs and maxArgs bound the argument count inclusively. For example, LAG takes 1 to 3, so
// LAG(x, 1, 0) fits and LAG() does not.
constexpr std::array kBuiltins = {
    BuiltinInfo{Builtin::Count, "COUNT", 1, 1},
    BuiltinInfo{Builtin::Sum, "SUM", 1, 1},
    BuiltinInfo{Builtin::Avg, "AVG", 1, 1},
    BuiltinInfo{Builtin::Min, "MIN", 1, 1},
    BuiltinInfo{Builtin::Max, "MAX", 1, 1},
    BuiltinInfo{Builtin::RowNumber, "ROW_NUMBER", 0, 0},
    BuiltinInfo{Builtin::Rank, "RANK", 0, 0},
    BuiltinInfo{Builtin::DenseRank, "DENSE_RANK", 0, 0},
    BuiltinInfo{Builtin::PercentRank, "PERCENT_RANK", 0, 0},
    BuiltinInfo{Builtin::CumeDist, "CUME_DIST", 0, 0},
    BuiltinInfo{Builtin::Ntile, "NTILE", 1, 1},
    BuiltinInfo{Builtin::Lag, "LAG", 1, 3},
    BuiltinInfo{Builtin::Lead, "LEAD", 1, 3},
    BuiltinInfo{Builtin::FirstValue, "FIRST_VALUE", 1, 1},
    BuiltinInfo{Builtin::LastValue, "LAST_VALUE", 1, 1},
    BuiltinInfo{Builtin::NthValue, "NTH_VALUE", 2, 2},
    BuiltinInfo{Builtin::Decode, "DECODE", 3, kMany},
    BuiltinInfo{Builtin::Nvl, "NVL", 2, 2},
    BuiltinInfo{Builtin::Coalesce, "COALESCE", 1, kMany},
    BuiltinInfo{Builtin::Nvl2, "NVL2", 3, 3},
    BuiltinInfo{Builtin::Nullif, "NULLIF", 2, 2},
    BuiltinInfo{Builtin::Greatest, "GREATEST", 1, kMany},
    BuiltinInfo{Builtin::Least, "LEAST", 1, kMany},
    BuiltinInfo{Builtin::Trunc, "TRUNC", 1, 2},
    BuiltinInfo{Builtin::Round, "ROUND", 1, 2},
    BuiltinInfo{Builtin::Mod, "MOD", 2, 2},
    BuiltinInfo{Builtin::Abs, "ABS", 1, 1},
    BuiltinInfo{Builtin::Sign, "SIGN", 1, 1},
    BuiltinInfo{Builtin::Ceil, "CEIL", 1, 1},
    BuiltinInfo{Builtin::Floor, "FLOOR", 1, 1},
    BuiltinInfo{Builtin::Sqrt, "SQRT", 1, 1},
    BuiltinInfo{Builtin::Exp, "EXP", 1, 1},
    BuiltinInfo{Builtin::Ln, "LN", 1, 1},
    BuiltinInfo{Builtin::Power, "POWER", 2, 2},
    BuiltinInfo{Builtin::Log, "LOG", 2, 2},
    BuiltinInfo{Builtin::AddMonths, "ADD_MONTHS", 2, 2},
    BuiltinInfo{Builtin::MonthsBetween, "MONTHS_BETWEEN", 2, 2},
    BuiltinInfo{Builtin::LastDay, "LAST_DAY", 1, 1},
    BuiltinInfo{Builtin::ToChar, "TO_CHAR", 1, 3},
    BuiltinInfo{Builtin::ToDate, "TO_DATE", 1, 3},
    BuiltinInfo{Builtin::ToNumber, "TO_NUMBER", 1, 3},
    BuiltinInfo{Builtin::Upper, "UPPER", 1, 1},
    BuiltinInfo{Builtin::Lower, "LOWER", 1, 1},
    BuiltinInfo{Builtin::Initcap, "INITCAP", 1, 1},
    BuiltinInfo{Builtin::Ltrim, "LTRIM", 1, 2},
    BuiltinInfo{Builtin::Rtrim, "RTRIM", 1, 2},
    BuiltinInfo{Builtin::Substr, "SUBSTR", 2, 3},
    BuiltinInfo{Builtin::Instr, "INSTR", 2, 4},
    BuiltinInfo{Builtin::Length, "LENGTH", 1, 1},
    BuiltinInfo{Builtin::Replace, "REPLACE", 2, 3},
    BuiltinInfo{Builtin::Lpad, "LPAD", 2, 3},
    BuiltinInfo{Builtin::Rpad, "RPAD", 2, 3},
    BuiltinInfo{Builtin::Concat, "CONCAT", 2, 2},
    BuiltinInfo{Builtin::Chr, "CHR", 1, 1},
    BuiltinInfo{Builtin::Ascii, "ASCII", 1, 1},
};

// Kept apart from kBuiltins so a caller can tell a known but unsupported function from an unknown
// one; the declared size, 66, equals the number of names listed.
constexpr std::array<std::string_view, 66> kRefused = {
    "STDDEV", "VARIANCE", "MEDIAN", "LISTAGG", "WM_CONCAT", "COLLECT", "CORR", "COVAR_POP", "COVAR_SAMP",
    "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "REGEXP_COUNT", "TRANSLATE", "SOUNDEX", "USERENV",
    "SYS_CONTEXT", "SYS_GUID", "NEXT_DAY", "NEW_TIME", "TO_TIMESTAMP", "TO_CLOB", "TO_BLOB", "HEXTORAW",
    "RAWTOHEX", "DUMP", "VSIZE", "RATIO_TO_REPORT", "XMLAGG", "XMLELEMENT", "NLS_UPPER", "NLS_LOWER",
    "NLSSORT", "BITAND", "WIDTH_BUCKET", "EMPTY_BLOB", "EMPTY_CLOB", "LNNVL", "ORA_HASH", "STANDARD_HASH",
    "TZ_OFFSET", "FROM_TZ", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "SYS_EXTRACT_UTC", "GROUPING",
    "GROUP_ID", "PERCENTILE_CONT", "PERCENTILE_DISC", "FIRST", "LAST", "STATS_MODE", "REMAINDER", "SINH",
    "COSH", "TANH", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "ATAN2", "CONVERT", "UNISTR", "ASCIISTR"};

} // namespace

const BuiltinInfo* findBuiltin(std::string_view name)
{
    // Compares exactly, so "count" gives nullptr while "COUNT" gives its entry. The pointer refers
    // to static storage and stays valid for the life of the program.
    for (const BuiltinInfo& b : kBuiltins)
        if (name == b.name)
            return &b;
    return nullptr;
}

const BuiltinInfo& builtinInfo(Builtin function)
{
    for (const BuiltinInfo& b : kBuiltins)
        if (b.function == function)
            return b;
    // A Builtin that is not in the table gets one shared default entry: function None, with bounds
    // 0 to 0.
    static const BuiltinInfo none;
    return none;
}

bool isAggregate(Builtin f)
{
    // Only these five count as aggregates. The analytic functions are not among them, so no
    // Builtin is both aggregate and analytic-only.
    return f == Builtin::Count || f == Builtin::Sum || f == Builtin::Avg || f == Builtin::Min || f == Builtin::Max;
}

bool isAnalyticOnly(Builtin f)
{
    // Covers the ranking, distribution and offset functions of the table. Every other Builtin, the
    // aggregates included, falls to default and gives false.
    switch (f) {
    case Builtin::RowNumber:
    case Builtin::Rank:
    case Builtin::DenseRank:
    case Builtin::PercentRank:
    case Builtin::CumeDist:
    case Builtin::Ntile:
    case Builtin::Lag:
    case Builtin::Lead:
    case Builtin::FirstValue:
    case Builtin::LastValue:
    case Builtin::NthValue:
        return true;
    default:
        return false;
    }
}

bool isRefusedFunction(std::string_view name)
{
    // Like findBuiltin, this is an exact, case-sensitive scan, so "stddev" is not refused while
    // "STDDEV" is.
    for (std::string_view r : kRefused)
        if (name == r)
            return true;
    return false;
}

} // namespace dbaccess::dialect
