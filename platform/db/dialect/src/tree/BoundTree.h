#pragma once
// The bound tree: one statement of the suite's dialect with every name
// resolved, the tree that every pass after the parser takes and gives back.
//
//   resolve  builds it from the syntax tree: sources, columns, functions;
//   type     sets the Oracle type of every expression and inserts the
//            conversions Oracle makes implicitly;
//   fold     replaces what the bound values make constant by literals;
//   rewrites reshape query blocks for SQLite's planner (rewrites/);
//   print    writes it as SQLite SQL.
//
// Expressions own their operands, blocks own their sources; a column
// reference points at the column of its source, so a rewrite that moves a
// source into another block, or renames its columns, keeps every reference.

#include "dbaccess/Session.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dbaccess::dialect {

// Oracle's type of an expression. Null is the type of what is NULL whatever
// the row (the literal NULL, ''): it takes the type of its surroundings.
enum class OracleType { Unknown, Number, Text, Date, Blob, Null };

SqlType toSqlType(OracleType t);
OracleType fromSqlType(SqlType t);
const char* oracleTypeName(OracleType t);
// Number, text, date or blob: a type Oracle would check another against.
bool isDefinite(OracleType t);

// A value known when the statement is translated: a literal of the
// statement, or a number or date parameter whose value was given.
struct KnownValue {
    enum class Kind { Null, Number, Text };
    Kind kind = Kind::Null;
    double number = 0;
    bool integral = false;  // a whole number held exactly in `integer`
    long long integer = 0;
    std::string text;

    static KnownValue null() { return {}; }
    static KnownValue ofNumber(double v);
    static KnownValue ofInteger(long long v);
    static KnownValue ofText(std::string v);
    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
};

struct BoundExpr;
struct BoundQuery;
struct BoundBlock;
struct CommonTable;
using ExprPtr = std::unique_ptr<BoundExpr>;

// A column of a source: of a table, an inline view, a common table or the
// groups a rewrite made.
struct SourceColumn {
    std::string name;  // as stored: unquoted names upper case
    OracleType type = OracleType::Unknown;
    bool softType = false;  // the type comes from a parameter's binding
};

// Something a FROM clause reads rows from.
struct Source {
    enum class Kind {
        Table,        // a table or view of the database: tableName
        View,         // an inline view: query
        CommonTable,  // a WITH query by name: commonTable
        Dual,         // Oracle's one-row table
        GroupSums,    // ora_group_sums over query (a rewrite's grouping by hashing)
    };
    Kind kind = Kind::Table;
    std::string qualifier;  // the name that qualifies its columns ("T2"; a table's own name without alias)
    std::string schema;     // a table named without alias: its schema, for schema.table.column
    std::string alias;      // printed, quoted and unique in the statement
    bool exactNames = true; // inline views: names compare exactly; tables: unquoted names ignore case
    bool used = false;      // one of its columns is read
    std::vector<std::unique_ptr<SourceColumn>> columns;

    std::string tableName;                  // Table: the SQLite table or view
    std::unique_ptr<BoundQuery> query;      // View, GroupSums
    const CommonTable* commonTable = nullptr;
    std::size_t groupKeys = 0;              // GroupSums: the leading columns that are keys

    SourceColumn* findColumn(const std::string& name) const;
};

// Oracle's built-in functions the adapter translates, by family.
enum class Builtin {
    None,
    // aggregates, also analytic with OVER
    Count, Sum, Avg, Min, Max,
    // analytic only
    RowNumber, Rank, DenseRank, PercentRank, CumeDist, Ntile, Lag, Lead, FirstValue, LastValue, NthValue,
    // choices and NULLs
    Decode, Nvl, Coalesce, Nvl2, Nullif, Greatest, Least,
    // numbers and dates
    Trunc, Round, Mod, Abs, Sign, Ceil, Floor, Sqrt, Exp, Ln, Power, Log,
    AddMonths, MonthsBetween, LastDay,
    // conversions
    ToChar, ToDate, ToNumber,
    // text
    Upper, Lower, Initcap, Ltrim, Rtrim, Substr, Instr, Length, Replace, Lpad, Rpad, Concat, Chr, Ascii,
};

struct BoundOrderItem {
    ExprPtr expr;                  // null for a position
    std::size_t position = 0;      // 1-based column of the result, when expr is null
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct BoundWindow {
    std::vector<ExprPtr> partitionBy;
    std::vector<BoundOrderItem> orderBy;
    std::string frame;  // ROWS/RANGE ... as SQLite writes it
};

struct BoundExpr {
    enum class Kind {
        Literal,        // value; origin
        Parameter,      // name: upper case
        Column,         // source, column
        OutputColumn,   // name: a result column named in ORDER BY
        RowId,          // source
        Sysdate,        // SYSDATE and its synonyms
        User,           // USER
        RowNumber,      // ROWNUM in a select list
        RoutineCall,    // name: the SQLite function of a package routine; args
        Function,       // function: a built-in; args; distinct, star, over for aggregates
        Negate,         // args[0]
        Arithmetic,     // name: + - * /; args[0], args[1]
        Concatenation,  // args: the operands of || in order
        Comparison,     // name: = <> < <= > >=; args[0], args[1]
        And,            // args
        Or,             // args
        Not,            // args[0]
        IsNull,         // args[0]; negated
        Like,           // args: value, pattern[, escape]; negated
        Between,        // args: value, low, high; negated
        InList,         // args: value, then the list; negated
        InQuery,        // args[0]; query; negated
        Exists,         // query
        ScalarQuery,    // query
        Case,           // operand (simple CASE) or null; args: when, then, ...; otherwise
        Tuple,          // args
        CastToInteger,  // args[0]: CAST(x AS INTEGER), rounded
        Extract,        // name: YEAR, MONTH, DAY; args[0]
        Trim,           // name: LEADING, TRAILING, BOTH; args: value[, character]
        Conversion,     // args[0] converted to `type` (text, number or date) as Oracle does implicitly
    };
    // Where a literal comes from: rewrites may trust only what the statement wrote.
    enum class Origin { Written, Folded, FoldedFromParameter };

    Kind kind = Kind::Literal;
    std::size_t offset = 0;  // of the first token, for messages
    std::string name;
    Builtin function = Builtin::None;
    KnownValue value;
    Origin origin = Origin::Written;
    Source* source = nullptr;
    SourceColumn* column = nullptr;
    std::vector<ExprPtr> args;
    ExprPtr operand;
    ExprPtr otherwise;
    std::unique_ptr<BoundQuery> query;
    std::unique_ptr<BoundWindow> over;
    bool negated = false;
    bool distinct = false;
    bool star = false;           // COUNT(*)
    bool writtenElse = false;    // Case: an ELSE was written (an implicit ELSE NULL is not printed)
    bool asExpression = false;   // a GROUP BY or ORDER BY term that SQLite would read as a column number
    // Set by the type pass.
    OracleType type = OracleType::Unknown;
    bool softType = false;

    bool isLiteral() const { return kind == Kind::Literal; }
    // A literal the statement itself determines (not a parameter's value).
    bool isStatementLiteral() const { return kind == Kind::Literal && origin != Origin::FoldedFromParameter; }
};

ExprPtr makeExpr(BoundExpr::Kind kind, std::size_t offset);
ExprPtr makeLiteral(const KnownValue& value, OracleType type, BoundExpr::Origin origin, std::size_t offset);
ExprPtr makeColumnRef(Source& source, SourceColumn& column, std::size_t offset = 0);

struct SelectItem {
    ExprPtr expr;
    std::string name;       // the result column's name
    bool fromStar = false;  // written as * or alias.*
};

// One FROM item: a source, or a join of two items.
struct FromItem {
    std::unique_ptr<Source> source;
    // A join: left JOIN right ON condition.
    std::unique_ptr<FromItem> left;
    std::unique_ptr<FromItem> right;
    std::string joinType;  // "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
    ExprPtr on;
    bool crossJoin = false;  // printed after the items before it with CROSS JOIN, not a comma
    bool isJoin() const { return left != nullptr; }
};

struct RownumCondition {
    std::string comparison;  // = <> < <= > >=
    ExprPtr bound;
    std::size_t offset = 0;
};

struct BoundBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<FromItem>> from;
    std::vector<ExprPtr> conditions;  // WHERE, one conjunct each
    // ROWNUM compared in WHERE, each as ROWNUM <comparison> bound; the
    // number of rows they let through once the bounds are folded.
    std::vector<RownumCondition> rownumConditions;
    std::optional<long long> limit;
    std::vector<ExprPtr> groupBy;
    bool compositeGroupKey = false;  // GROUP BY one ora_group_key of the terms
    ExprPtr having;
    std::vector<BoundOrderItem> orderBy;
    // The groups of one branch of a view that a rewrite groups first: only
    // keys, sums, least or greatest values, and literals.
    bool partialGroups = false;
    std::size_t offset = 0;
};

// A query term: a block or a parenthesized query.
struct QueryTerm {
    std::unique_ptr<BoundBlock> block;
    std::unique_ptr<BoundQuery> nested;
};

struct CommonTable {
    std::string name;
    std::string alias;  // printed
    std::vector<SourceColumn> columns;
    std::unique_ptr<BoundQuery> query;
};

struct BoundQuery {
    std::vector<std::unique_ptr<CommonTable>> with;
    std::vector<QueryTerm> terms;
    std::vector<std::string> operators;  // "UNION ALL", "UNION", "INTERSECT", "MINUS"
    std::vector<BoundOrderItem> orderBy; // of a compound query: positions or result column names
    std::vector<SourceColumn> columns;   // the result: names from the first term, types merged by the type pass
    std::size_t offset = 0;
};

struct BoundStatement {
    enum class Kind { Query, Insert, Update, Delete, Call };
    Kind kind = Kind::Query;
    std::unique_ptr<BoundQuery> query;   // Query; Insert ... SELECT
    // DML: the table and, for UPDATE and DELETE, the source its columns are read from.
    std::unique_ptr<Source> target;
    std::vector<SourceColumn> columns;   // Insert: the columns written; Update: the columns assigned
    std::vector<ExprPtr> values;         // Insert VALUES; Update: one per column
    ExprPtr where;                       // Update, Delete
    std::string routine;                 // Call: the SQLite function of the procedure
    std::vector<ExprPtr> arguments;
    std::size_t offset = 0;
};

// The aliases printed for sources and common tables, unique in a statement
// whatever the letter case: a statement may name two sources alike in
// different blocks, and the printer qualifies every column.
class PrintedAliases {
public:
    // `base`, or base_2, base_3 ... when taken; quoted.
    std::string unique(const std::string& base);

private:
    std::set<std::string> taken_;  // upper case
};

struct BoundScript {
    bool block = false;  // BEGIN ... END;
    std::vector<BoundStatement> statements;
    PrintedAliases aliases;
};

// ---- walking the tree -------------------------------------------------------

// Calls `visit` on every block of the query, inner ones (in FROM, in
// expressions, in WITH) before the block that holds them.
template <class Visit>
void forEachBlock(BoundQuery& query, const Visit& visit);

// Calls `visit` on every query of the tree, inner ones before the query that
// holds them.
template <class Visit>
void forEachQuery(BoundQuery& query, const Visit& visit);

// A copy of an expression without subqueries; nullptr when it holds one.
ExprPtr cloneExpr(const BoundExpr& e);

// Whether an expression reads a column of one of `sources` (subqueries included).
bool readsAnyOf(const BoundExpr& e, const std::vector<const Source*>& sources);
// Whether the expression is a column reference of one of `sources`, nothing more.
bool isColumnOf(const BoundExpr& e, const std::vector<const Source*>& sources);
// Whether the expression is a constant of the statement: no column, parameter,
// pseudo-column, routine, aggregate or subquery.
bool isConstant(const BoundExpr& e);
// Whether an expression holds an aggregate that is not analytic.
bool hasAggregate(const BoundExpr& e);
// A query that reads no table: rows of constants selected from DUAL.
bool isConstantRows(const BoundQuery& q);
// An inline view of constant rows (the piece-type table of the report queries).
bool isConstantView(const Source& s);

// ---- implementation of the template -----------------------------------------

namespace detail {
template <class Visit>
void forEachBlockInExpr(BoundExpr& e, const Visit& visit)
{
    if (e.query)
        forEachBlock(*e.query, visit);
    for (auto& a : e.args)
        forEachBlockInExpr(*a, visit);
    if (e.operand)
        forEachBlockInExpr(*e.operand, visit);
    if (e.otherwise)
        forEachBlockInExpr(*e.otherwise, visit);
    if (e.over) {
        for (auto& p : e.over->partitionBy)
            forEachBlockInExpr(*p, visit);
        for (auto& o : e.over->orderBy)
            if (o.expr)
                forEachBlockInExpr(*o.expr, visit);
    }
}

template <class Visit>
void forEachBlockInFrom(FromItem& f, const Visit& visit)
{
    if (f.isJoin()) {
        forEachBlockInFrom(*f.left, visit);
        forEachBlockInFrom(*f.right, visit);
        if (f.on)
            forEachBlockInExpr(*f.on, visit);
    } else if (f.source->query) {
        forEachBlock(*f.source->query, visit);
    }
}
} // namespace detail

template <class Visit>
void forEachBlock(BoundQuery& query, const Visit& visit)
{
    for (auto& cte : query.with)
        forEachBlock(*cte->query, visit);
    for (QueryTerm& t : query.terms) {
        if (t.nested) {
            forEachBlock(*t.nested, visit);
            continue;
        }
        BoundBlock& b = *t.block;
        for (auto& f : b.from)
            detail::forEachBlockInFrom(*f, visit);
        for (auto& item : b.items)
            detail::forEachBlockInExpr(*item.expr, visit);
        for (auto& c : b.conditions)
            detail::forEachBlockInExpr(*c, visit);
        for (auto& g : b.groupBy)
            detail::forEachBlockInExpr(*g, visit);
        if (b.having)
            detail::forEachBlockInExpr(*b.having, visit);
        for (auto& o : b.orderBy)
            if (o.expr)
                detail::forEachBlockInExpr(*o.expr, visit);
        visit(b);
    }
}

template <class Visit>
void forEachQuery(BoundQuery& query, const Visit& visit)
{
    auto inExpr = [&](BoundExpr& e, auto& self) -> void {
        if (e.query)
            forEachQuery(*e.query, visit);
        for (auto& a : e.args)
            self(*a, self);
        if (e.operand)
            self(*e.operand, self);
        if (e.otherwise)
            self(*e.otherwise, self);
    };
    auto inFrom = [&](FromItem& f, auto& self) -> void {
        if (f.isJoin()) {
            self(*f.left, self);
            self(*f.right, self);
            if (f.on)
                inExpr(*f.on, inExpr);
        } else if (f.source->query) {
            forEachQuery(*f.source->query, visit);
        }
    };
    for (auto& cte : query.with)
        forEachQuery(*cte->query, visit);
    for (QueryTerm& t : query.terms) {
        if (t.nested) {
            forEachQuery(*t.nested, visit);
            continue;
        }
        for (auto& f : t.block->from)
            inFrom(*f, inFrom);
        for (auto& item : t.block->items)
            inExpr(*item.expr, inExpr);
        for (auto& c : t.block->conditions)
            inExpr(*c, inExpr);
        if (t.block->having)
            inExpr(*t.block->having, inExpr);
    }
    visit(query);
}

} // namespace dbaccess::dialect
