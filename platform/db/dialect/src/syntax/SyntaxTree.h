#pragma once
// The syntax tree of a statement in the suite's dialect, as the parser builds
// it. Names keep how they were written (quoted or not); the resolve pass
// (passes/Resolve.h) turns it into the bound tree.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbaccess::dialect::ast {

// One part of a dotted name.
struct Name {
    std::string text;     // as written, without quotes
    bool quoted = false;
    std::size_t offset = 0;
    // Oracle's stored form: unquoted names are upper case.
    std::string canonical() const;
};

struct Query;
struct WindowSpec;

struct Expr {
    enum class Kind {
        Number,          // text: the literal as written
        String,          // text: the value ('' is NULL in the dialect)
        Null,
        DateLiteral,     // DATE 'YYYY-MM-DD'; text: the value
        Parameter,       // text: the name without the colon
        Name,            // names: a column, alias.column, schema.table.column, or a routine without arguments
        Call,            // names: the function; args; distinct; star (COUNT(*)); over
        Unary,           // text: "-" or "+"; args[0]
        Binary,          // text: "+", "-", "*", "/", "||"; args[0], args[1]
        Compare,         // text: "=", "<>", "<", "<=", ">", ">="; args[0], args[1]
        And,             // args (two or more)
        Or,              // args (two or more)
        Not,             // args[0]
        IsNull,          // args[0]; negated: IS NOT NULL
        Like,            // args: value, pattern[, escape]; negated
        Between,         // args: value, low, high; negated
        InList,          // args: value, then the list; negated
        InQuery,         // args[0]: value (a Tuple for (a, b) IN ...); query; negated
        Exists,          // query
        ScalarQuery,     // query
        Case,            // operand (simple CASE) or null; args: when, then, when, then, ...; elseExpr
        Tuple,           // args: (a, b, ...)
        Cast,            // args[0]; text: the target type name, upper case
        Extract,         // text: YEAR, MONTH, DAY, HOUR, MINUTE, SECOND; args[0]
        Trim,            // text: LEADING, TRAILING or BOTH; args: value[, character]
    };

    Kind kind = Kind::Null;
    std::string text;
    std::vector<Name> names;
    std::vector<std::unique_ptr<Expr>> args;
    std::unique_ptr<Expr> operand;
    std::unique_ptr<Expr> elseExpr;
    std::unique_ptr<Query> query;
    std::unique_ptr<WindowSpec> over;
    bool negated = false;
    bool distinct = false;
    bool star = false;          // COUNT(*)
    bool parentheses = false;   // a call written with an argument list
    std::size_t offset = 0;     // byte offset of the first token
    std::size_t tokenBegin = 0; // tokens [tokenBegin, tokenEnd) spell the expression
    std::size_t tokenEnd = 0;
};

struct OrderItem {
    std::unique_ptr<Expr> expr;
    bool descending = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct WindowSpec {
    std::vector<std::unique_ptr<Expr>> partitionBy;
    std::vector<OrderItem> orderBy;
    std::string frame;  // ROWS/RANGE ... as SQLite writes it; empty for the default frame
};

struct SelectItem {
    enum class Kind { Expr, Star, QualifiedStar } kind = Kind::Expr;
    std::unique_ptr<Expr> expr;
    std::vector<Name> qualifier;       // alias.* or schema.table.*
    std::optional<Name> alias;
    std::size_t offset = 0;
};

struct FromItem {
    enum class Kind { Table, Subquery, Join } kind = Kind::Table;
    std::vector<Name> table;           // schema.table or table
    std::unique_ptr<Query> query;      // inline view
    std::optional<Name> alias;
    // Join: left and right operands, the join type and its ON condition.
    std::unique_ptr<FromItem> left;
    std::unique_ptr<FromItem> right;
    std::string joinType;              // "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
    std::unique_ptr<Expr> on;
    std::size_t offset = 0;
};

struct QueryBlock {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<FromItem>> from;
    std::unique_ptr<Expr> where;
    std::vector<std::unique_ptr<Expr>> groupBy;
    std::unique_ptr<Expr> having;
    std::size_t offset = 0;
};

// A query term: a query block or a parenthesized query.
struct QueryTerm {
    std::unique_ptr<QueryBlock> block;
    std::unique_ptr<Query> nested;
};

struct CommonTable {
    Name name;
    std::vector<Name> columns;
    std::unique_ptr<Query> query;
};

// Query terms joined by set operators (equal precedence, left to right), then
// an optional ORDER BY over the whole.
struct Query {
    std::vector<CommonTable> with;
    std::vector<QueryTerm> terms;
    std::vector<std::string> operators;  // "UNION ALL", "UNION", "INTERSECT", "MINUS"; one less than terms
    std::vector<OrderItem> orderBy;
    std::size_t offset = 0;
};

struct Assignment {
    Name column;
    std::unique_ptr<Expr> value;
};

struct Statement {
    enum class Kind { Select, Insert, Update, Delete, Call, Null } kind = Kind::Select;
    std::unique_ptr<Query> query;            // Select; Insert ... SELECT
    std::vector<Name> table;                 // Insert, Update, Delete
    std::optional<Name> alias;
    std::vector<Name> columns;               // Insert column list
    std::vector<std::vector<std::unique_ptr<Expr>>> values;  // Insert ... VALUES (one row)
    std::vector<Assignment> assignments;     // Update
    std::unique_ptr<Expr> where;             // Update, Delete
    std::vector<Name> routine;               // Call (inside a block)
    std::vector<std::unique_ptr<Expr>> arguments;
    bool argumentList = false;
    std::size_t offset = 0;
};

// A whole request: one statement, or the statements of BEGIN ... END;.
struct Script {
    bool block = false;
    std::vector<Statement> statements;
};

} // namespace dbaccess::dialect::ast
