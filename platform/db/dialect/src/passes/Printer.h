#pragma once
// The print pass's walk (Printing.cpp: statements, queries, blocks, sources;
// PrintExpressions.cpp: operators, predicates, aggregates;
// PrintFunctions.cpp: built-in functions).

#include "passes/Printing.h"

#include <string>
#include <string_view>

namespace dbaccess::dialect {

// An expression as printed: whether it needs parentheses as an operand.
struct Printed {
    std::string sql;
    bool atomic = true;
};

// Parameters are printed as markers and numbered once a step is complete, so
// that only the parameters that remain in its text get a number.
inline constexpr char kMarkBegin = '\x01';
inline constexpr char kMarkEnd = '\x02';

class Printer {
public:
    Step statement(const BoundStatement& st);
    std::string query(const BoundQuery& q);
    Printed expr(const BoundExpr& e);

private:
    // Printing.cpp
    std::string block(const BoundBlock& b, bool namedItems);
    std::string fromClause(const BoundBlock& b);
    std::string fromItem(const FromItem& f);
    std::string source(const Source& s);
    std::string groupSums(const Source& s);
    std::string orderBy(const std::vector<BoundOrderItem>& items);
    std::string dml(const BoundStatement& st);
    // PrintExpressions.cpp
    Printed column(const BoundExpr& e);
    Printed arithmetic(const BoundExpr& e);
    Printed negation(const BoundExpr& e);
    Printed comparison(const BoundExpr& e);
    Printed concatenation(const BoundExpr& e);
    Printed predicate(const BoundExpr& e);
    Printed caseExpr(const BoundExpr& e);
    Printed aggregate(const BoundExpr& e);
    Printed conversion(const BoundExpr& e);
    std::string window(const BoundWindow& w);
    std::string arguments(const BoundExpr& e, std::size_t from = 0);
    // PrintFunctions.cpp
    Printed function(const BoundExpr& e);
    Printed decode(const BoundExpr& e);
    Printed roundOrTrunc(const BoundExpr& e);
    Printed toChar(const BoundExpr& e);
    Printed textFunction(const BoundExpr& e);
};

std::string paren(const Printed& p);
Printed call(std::string_view name, const std::string& arguments);
std::string quoteString(std::string_view s);
std::string realLiteral(double v);
Printed literal(const KnownValue& value, OracleType type);
// GROUP BY and ORDER BY terms: a number SQLite would take for a column position stays an expression.
std::string orderTerm(const Printed& p, const BoundExpr& e);
std::string orderSuffix(const BoundOrderItem& o);
// A routine's SQLite name, quoted when it is not a plain identifier.
std::string functionName(const std::string& name);
// ?1, ?2 ... for the markers of a text, in order of first use; `names` gets
// the marker of each number.
std::string numberMarkers(const std::string& sql, std::vector<std::string>& names, bool keepMarkers);

} // namespace dbaccess::dialect
