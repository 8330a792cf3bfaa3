#pragma once
// The fold pass's walk (Folding.cpp: queries, blocks, operators;
// FoldingFunctions.cpp: built-in functions).

#include "passes/Folding.h"

#include <map>
#include <optional>
#include <string>

namespace dbaccess::dialect {

// A value the fold pass knows. A value that a bound parameter gave notes
// every look at it in that parameter's flag: from then on the printed
// statement may hold only for that value (it was folded, or it chose what
// was printed), and the engine's cache keys the translation on it. Asking
// whether a value is known is no look: that depends only on the kind of
// value bound.
class KnownOrNot {
public:
    KnownOrNot() = default;
    KnownOrNot(const KnownValue& v) : value_(v) {}
    KnownOrNot(const KnownValue& v, bool* read) : value_(v), read_(read) {}

    bool known() const { return value_.has_value(); }
    const KnownValue& read() const
    {
        if (read_)
            *read_ = true;
        return *value_;
    }

private:
    std::optional<KnownValue> value_;
    bool* read_ = nullptr;
};

// What folding an expression found out.
struct Folded {
    KnownOrNot value;
    bool fromParameter = false;   // the value comes from a bound parameter
    std::optional<int> truth;     // a condition known true (1), false (0) or unknown (-1)
    // A literal the statement itself determines.
    bool literal() const { return value.known() && !fromParameter; }
};

class Folder {
public:
    explicit Folder(const ParamMap& params) : params_(params) {}

    void statement(BoundStatement& st);
    std::vector<std::string> parametersRead() const;

private:
    void query(BoundQuery& q);
    void block(BoundBlock& b);
    void fromItem(FromItem& f);
    void rownumLimit(BoundBlock& b);
    void orderTerm(ExprPtr& e);
    Folded fold(ExprPtr& e);
    Folded foldInner(ExprPtr& e);
    Folded parameter(const BoundExpr& e);
    Folded negate(ExprPtr& e);
    Folded arithmetic(ExprPtr& e);
    Folded concatenation(ExprPtr& e);
    Folded predicate(ExprPtr& e);
    Folded logical(BoundExpr& e);
    Folded caseExpr(ExprPtr& e);
    Folded extract(ExprPtr& e);
    Folded trim(ExprPtr& e);
    // An implicit conversion of an operand whose value `operand` tells.
    Folded conversion(ExprPtr& e, const Folded& operand);
    // The operand under an implicit conversion, folded; the conversion itself is left.
    Folded underConversion(ExprPtr& e);
    // A text constant compared with a number is the number it spells.
    void numberAgainstText(ExprPtr& a, Folded& fa, ExprPtr& b, Folded& fb);
    Folded numberFromText(ExprPtr& e, const Folded& text);
    // What is known of a literal or a bare parameter.
    Folded knownOf(const BoundExpr& e);
    // FoldingFunctions.cpp
    Folded function(ExprPtr& e);
    Folded decode(ExprPtr& e);
    Folded coalesce(ExprPtr& e);
    Folded nvl2(ExprPtr& e);
    Folded truncOrRound(ExprPtr& e);
    Folded dateTruncOrRound(ExprPtr& e);
    Folded toChar(ExprPtr& e);
    Folded toDate(ExprPtr& e);
    Folded caseOfText(ExprPtr& e);
    Folded concat(ExprPtr& e);

    const ParamMap& params_;
    std::map<std::string, bool> read_;
};

// Replaces `e` by a literal of the value, typed `type`.
Folded replaceByLiteral(ExprPtr& e, const KnownValue& value, OracleType type, bool fromParameter);
// A literal that a parameter gave is printed as `type` writes it.
void settle(BoundExpr& e, OracleType type);
// Compares two known values as Oracle does: -2 when they cannot be compared here.
int compareKnown(const KnownValue& a, const KnownValue& b);

} // namespace dbaccess::dialect
