#pragma once
// The type pass's walk (Typing.cpp: queries, blocks, operators;
// TypingFunctions.cpp: built-in functions and aggregates).

#include "passes/Typing.h"

#include <vector>

namespace dbaccess::dialect {

class Typer {
public:
    explicit Typer(const ParamMap& params) : params_(params) {}

    void statement(BoundStatement& st);
    void query(BoundQuery& q);
    void expr(ExprPtr& e);

    // Oracle's implicit conversions of an operand to text, number or date.
    static void toText(ExprPtr& e);
    static void toNumber(ExprPtr& e);
    static void toDate(ExprPtr& e);
    // The conversion Oracle makes of a result to the type of its expression
    // (DECODE, NVL, DML values); incompatible types are ORA-00932.
    static void coerce(ExprPtr& e, OracleType target, std::size_t offset);
    // Operands of a comparison: a date against text compares as dates.
    static void comparable(ExprPtr& a, ExprPtr& b, std::size_t offset);
    // The type of CASE, DECODE or NVL from its results: the first that is not NULL.
    static OracleType resultType(const std::vector<const BoundExpr*>& results, bool nullFirstIsText, bool& soft);

private:
    void block(BoundBlock& b);
    void fromItem(FromItem& f);
    void exprInner(ExprPtr& e);
    void operands(BoundExpr& e);
    void arithmetic(BoundExpr& e);
    void caseExpr(BoundExpr& e);
    void cast(ExprPtr& e);
    void predicate(BoundExpr& e);
    void parameter(BoundExpr& e);
    // TypingFunctions.cpp
    void function(ExprPtr& e);
    void aggregate(BoundExpr& e);
    void choice(ExprPtr& e);
    void conversionFunction(ExprPtr& e);
    void numberOrDateFunction(BoundExpr& e);
    void textFunction(BoundExpr& e);

    const ParamMap& params_;
    const std::vector<SelectItem>* outputs_ = nullptr;  // ORDER BY of a block
};

// NULL whatever the row: of NULL type, with nothing that varies by row.
bool isNullConstant(const BoundExpr& e);

} // namespace dbaccess::dialect
