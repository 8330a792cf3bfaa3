// The fold pass (Folding.h): queries, blocks, operators and predicates.
// Built-in functions are folded in FoldingFunctions.cpp.

#include "passes/Folder.h"

#include "passes/Errors.h"
#include "passes/ExactFolding.h"
#include "functions/OracleNumbers.h"
#include "functions/OracleDates.h"
#include "functions/OracleText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

// Swaps the node for a new literal at the same offset. The origin records whether a parameter's
// value went into it, and settle and knownOf read that back. The returned Folded holds the value
// but no truth.
Folded replaceByLiteral(ExprPtr& e, const KnownValue& value, OracleType type, bool fromParameter)
{
    const auto origin = fromParameter ? BoundExpr::Origin::FoldedFromParameter : BoundExpr::Origin::Folded;
    e = makeLiteral(value, type, origin, e->offset);
    Folded f;
    f.value = value;
    f.fromParameter = fromParameter;
    return f;
}

// Only literals folded from a parameter take the type of their context, and a NULL one is typed
// Null. Literals the statement wrote keep their own type.
void settle(BoundExpr& e, OracleType type)
{
    if (e.kind == Kind::Literal && e.origin == BoundExpr::Origin::FoldedFromParameter)
        e.type = e.value.isNull() ? OracleType::Null : type;
}

// Two numbers or two texts compare as values, texts bytewise. Any other pairing, NULL included,
// gives -2, and callers leave that undecided.
int compareKnown(const KnownValue& a, const KnownValue& b)
{
    if (a.isNumber() && b.isNumber())
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (a.isText() && b.isText())
        return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
    return -2;
}

// read_ has an entry for each parameter whose value was known. Only those whose value was actually
// looked at are listed, in name order.
std::vector<std::string> Folder::parametersRead() const
{
    std::vector<std::string> names;
    for (const auto& [name, read] : read_)
        if (read)
            names.push_back(name);
    return names;
}

// ---- statements, queries, blocks -------------------------------------------

void Folder::statement(BoundStatement& st)
{
    // The query folds before the row values. Each value is settled to the type of its target
    // column, so columns needs an entry for every value.
    if (st.query)
        query(*st.query);
    for (std::size_t i = 0; i < st.values.size(); ++i) {
        fold(st.values[i]);
        settle(*st.values[i], st.columns[i].type);
    }
    if (st.where)
        fold(st.where);
    for (auto& a : st.arguments)
        fold(a);
}

void Folder::query(BoundQuery& q)
{
    // Common table expressions fold before the terms; a nested term recurses as a whole query.
    for (auto& cte : q.with)
        query(*cte->query);
    for (QueryTerm& t : q.terms) {
        if (t.nested)
            query(*t.nested);
        else
            block(*t.block);
    }
}

void Folder::fromItem(FromItem& f)
{
    // A join folds both sides and then its ON condition, and a derived table folds its query. A
    // plain table has nothing to fold.
    if (f.isJoin()) {
        fromItem(*f.left);
        fromItem(*f.right);
        if (f.on)
            fold(f.on);
    } else if (f.source->query) {
        query(*f.source->query);
    }
}

void Folder::block(BoundBlock& b)
{
    for (auto& f : b.from)
        fromItem(*f);
    for (SelectItem& item : b.items)
        fold(item.expr);
    for (auto& c : b.conditions)
        fold(c);
    // Runs after the WHERE conditions and before GROUP BY, and folds the ROWNUM bounds itself.
    // ORDER BY items that name an output column are left alone.
    rownumLimit(b);
    for (auto& g : b.groupBy)
        orderTerm(g);
    if (b.having)
        fold(b.having);
    for (BoundOrderItem& o : b.orderBy)
        if (o.expr && o.expr->kind != Kind::OutputColumn)
            orderTerm(o.expr);
}

// GROUP BY and ORDER BY take a bare integer as a column position in SQLite;
// an expression that folded to a number must stay an expression.
void Folder::orderTerm(ExprPtr& e)
{
    const Folded f = fold(e);
    // Reading the value marks a parameter as read, because this choice shapes the printed
    // statement. ORDER BY 1 + 1 folds to 2, which SQLite would take as the second column unless it
    // is printed as an expression.
    e->asExpression = f.value.known() && f.value.read().isNumber();
}

// ROWNUM op k with k known: the number of rows the block lets through.
void Folder::rownumLimit(BoundBlock& b)
{
    constexpr long long kAll = std::numeric_limits<long long>::max();
    for (RownumCondition& r : b.rownumConditions) {
        // A bound that is not a known number cannot become a LIMIT, so the statement is refused.
        const Folded k = fold(r.bound);
        if (!k.value.known() || !k.value.read().isNumber())
            unsupported("ROWNUM compared with a value that is not known", r.offset);
        const double v = k.value.read().number;
        const std::string& o = r.comparison;
        long long n = kAll;
        // Worked cases: <= 3.7 gives 3 rows, < 3.2 gives 3, < 3 gives 2, = 1 gives 1 and = 2 gives
        // none. <> 4 gives 3, since row 4 fails and no later row can be numbered past it; <> 2.5
        // lets all rows through. The 9e18 caps keep the conversions within long long.
        if (o == "<=")
            n = v < 0 ? 0 : static_cast<long long>(std::min(std::floor(v), 9e18));
        else if (o == "<")
            n = v <= 1 ? 0 : static_cast<long long>(std::min(std::ceil(v) - 1, 9e18));
        else if (o == "=")
            n = v == 1 ? 1 : 0;
        // The first row is number 1: a condition it fails stops every row.
        else if (o == ">")
            n = v < 1 ? kAll : 0;
        else if (o == ">=")
            n = v <= 1 ? kAll : 0;
        else  // <>
            n = v == std::trunc(v) && v >= 1 && v < 9e18 ? static_cast<long long>(v) - 1 : kAll;
        // When a block has several ROWNUM conditions, the smallest count wins.
        b.limit = b.limit ? std::min(*b.limit, n) : n;
    }
}

// ---- expressions ------------------------------------------------------------

Folded Folder::fold(ExprPtr& e)
{
    return foldInner(e);
}

Folded Folder::foldInner(ExprPtr& e)
{
    BoundExpr& x = *e;
    switch (x.kind) {
    case Kind::Literal:
    case Kind::Parameter:
        return knownOf(x);
    case Kind::Negate: return negate(e);
    case Kind::Arithmetic: return arithmetic(e);
    case Kind::Concatenation: return concatenation(e);
    case Kind::Case: return caseExpr(e);
    case Kind::Extract: return extract(e);
    case Kind::Trim: return trim(e);
    case Kind::Function: return function(e);
    case Kind::Conversion: {
        // The operand folds first so that conversion can judge what it became.
        const Folded operand = fold(x.args[0]);
        return conversion(e, operand);
    }
    case Kind::Comparison:
    case Kind::IsNull:
    case Kind::Like:
    case Kind::Between:
    case Kind::InList:
    case Kind::And:
    case Kind::Or:
    case Kind::Not:
        return predicate(e);
    // Kinds in this branch fold their arguments and subquery but report nothing known, so they
    // never fold away.
    default:  // columns, pseudo-columns, routines, subqueries, tuples, CAST AS INTEGER
        for (auto& a : x.args)
            fold(a);
        if (x.query)
            query(*x.query);
        return {};
    }
}

Folded Folder::parameter(const BoundExpr& e)
{
    Folded f;
    auto it = params_.find(e.name);
    // An unknown name, or a parameter with no value bound, stays unknown.
    if (it == params_.end() || !it->second.value)
        return f;
    // Only numbers and dates fold; a text never enters the statement's text.
    const OracleType type = fromSqlType(it->second.type);
    if (type != OracleType::Number && type != OracleType::Date)
        return f;
    const Value& v = *it->second.value;
    std::optional<KnownValue> known;
    // A NULL folds whatever its type. A Date parameter becomes its Julian day, an Integer stays
    // integral, and a finite Float becomes a number; any other stored type leaves the parameter
    // unknown.
    if (v.isNull())
        known = KnownValue::null();
    else if (type == OracleType::Date && v.type() == FieldType::DateTime)
        known = KnownValue::ofNumber(toJulianDay(v.asDateTime()));
    else if (type == OracleType::Number && v.type() == FieldType::Integer)
        known = KnownValue::ofInteger(v.asInteger());
    else if (type == OracleType::Number && v.type() == FieldType::Float && std::isfinite(v.asFloat()))
        known = KnownValue::ofNumber(v.asFloat());
    if (known) {
        // read_[e.name] creates the entry as false. std::map keeps element addresses stable, so
        // the pointer stays valid as more parameters are added.
        f.value = KnownOrNot(*known, &read_[e.name]);
        f.fromParameter = true;
    }
    return f;
}

Folded Folder::conversion(ExprPtr& e, const Folded& operand)
{
    // Only values the statement fixes itself fold here; a parameter's value stays behind its
    // conversion.
    if (!operand.literal())
        return {};
    const KnownValue& v = operand.value.read();
    const OracleType from = e->args[0]->type;
    if (e->type == OracleType::Text && from == OracleType::Number && v.isNumber())
        return replaceByLiteral(e,
                                KnownValue::ofText(v.integral ? oracle::integerToText(v.integer)
                                                              : oracle::numberToText(v.number)),
                                OracleType::Text, false);
    double d = 0;
    if (e->type == OracleType::Number && v.isText() && oracle::parseNumber(v.text, d))
        return replaceByLiteral(e,
                                d == std::trunc(d) && std::fabs(d) < 9e15 ? KnownValue::ofInteger(static_cast<long long>(d))
                                                                          : KnownValue::ofNumber(d),
                                OracleType::Number, false);
    std::string error;
    // Text to DATE folds only when it parses with an empty format; otherwise the conversion is
    // left for run time.
    if (e->type == OracleType::Date && v.isText() && oracle::parseDate(v.text, "", d, error))
        return replaceByLiteral(e, KnownValue::ofNumber(d), OracleType::Date, false);
    return {};
}

Folded Folder::underConversion(ExprPtr& e)
{
    if (e->kind == Kind::Conversion)
        return fold(e->args[0]);
    return fold(e);
}

void Folder::numberAgainstText(ExprPtr& a, Folded& fa, ExprPtr& b, Folded& fb)
{
    // Only the text side is converted, and only when it is a literal; parameter or column text is
    // left as written.
    if (a->type == OracleType::Number && b->type == OracleType::Text && fb.literal())
        fb = numberFromText(b, fb);
    else if (b->type == OracleType::Number && a->type == OracleType::Text && fa.literal())
        fa = numberFromText(a, fa);
}

// The number a text constant spells; one that spells none is converted when
// the statement runs, where it fails as in Oracle.
Folded Folder::numberFromText(ExprPtr& e, const Folded& text)
{
    // Wraps e in a new Number conversion and tries to fold it. When the text spells no number, the
    // wrapper stays in the tree.
    ExprPtr c = makeExpr(Kind::Conversion, e->offset);
    c->type = OracleType::Number;
    c->args.push_back(std::move(e));
    e = std::move(c);
    return conversion(e, text);
}

Folded Folder::knownOf(const BoundExpr& e)
{
    Folded f;
    if (e.kind == Kind::Literal) {
        f.value = e.value;
        f.fromParameter = e.origin == BoundExpr::Origin::FoldedFromParameter;
    } else if (e.kind == Kind::Parameter) {
        f = parameter(e);
    }
    return f;
}

Folded Folder::negate(ExprPtr& e)
{
    const Folded a = fold(e->args[0]);
    if (a.value.known() && a.value.read().isNumber()) {
        const KnownValue& v = a.value.read();
        // An integral value is negated as an integer, except the smallest long long, whose
        // negation would overflow.
        const KnownValue c = v.integral && v.integer != std::numeric_limits<long long>::min()
                                 ? KnownValue::ofInteger(-v.integer)
                                 : KnownValue::ofNumber(-v.number);
        return replaceByLiteral(e, c, OracleType::Number, a.fromParameter);
    }
    // NULL negated is NULL: the Negate node is replaced by its operand, and the Folded found for
    // it is kept.
    if (a.value.known() && a.value.read().isNull()) {
        ExprPtr operand = std::move(e->args[0]);
        e = std::move(operand);
        return a;
    }
    return {};
}

Folded Folder::arithmetic(ExprPtr& e)
{
    const Folded a = fold(e->args[0]);
    const Folded b = fold(e->args[1]);
    const std::string& o = e->name;
    const bool fromParameter = a.fromParameter || b.fromParameter;
    // Known operands fold; a division by zero is left to run time, where it fails.
    if (a.value.known() && b.value.known()) {
        // Any NULL operand makes the result NULL, typed as the whole expression.
        if (a.value.read().isNull() || b.value.read().isNull())
            return replaceByLiteral(e, KnownValue::null(), e->type, fromParameter);
        if (a.value.read().isNumber() && b.value.read().isNumber()) {
            const KnownValue& x = a.value.read();
            const KnownValue& y = b.value.read();
            const bool dates = e->args[0]->type == OracleType::Date && e->args[1]->type == OracleType::Date;
            if (dates) {
                // Date minus date is rounded to whole seconds. A difference of 0.5000001 days is
                // 43200.00864 seconds, which rounds to 43200 and gives 0.5.
                const double days = std::round((x.number - y.number) * 86400.0) / 86400.0;
                return replaceByLiteral(e, KnownValue::ofNumber(days), e->type, fromParameter);
            }
            if (e->type == OracleType::Date) {
                // A date moved by days; one moved out of the range of a date
                // is left to run time, where it fails as the suite database does.
                const double moved = o == "+" ? x.number + y.number : x.number - y.number;
                if (!oracle::dateInRange(moved))
                    return {};
                return replaceByLiteral(e, KnownValue::ofNumber(moved), e->type, fromParameter);
            }
            // Numbers in exact decimals; a zero divisor or an overflow is left
            // to run time, where it fails.
            if (o == "/" && y.number == 0.0)
                return {};
            try {
                const decimal::Decimal a = exactOf(x);
                const decimal::Decimal b = exactOf(y);
                // Operator names other than +, - and * are taken as division. If literalOf finds
                // no exact literal, or the decimal raises NumberError, the expression is left
                // unchanged.
                const decimal::Decimal r = o == "+" ? a + b : o == "-" ? a - b : o == "*" ? a * b : a / b;
                if (const auto literal = literalOf(r))
                    return replaceByLiteral(e, *literal, e->type, fromParameter);
            } catch (const decimal::NumberError&) {
            }
        }
    }
    return {};
}

// || treats NULL as empty text and writes numbers as Oracle does.
Folded Folder::concatenation(ExprPtr& e)
{
    std::vector<ExprPtr> kept;
    bool allKnown = true;
    std::string known;
    for (ExprPtr& arg : e->args) {
        const Folded raw = underConversion(arg);
        // A known NULL operand is removed from the list entirely.
        if (raw.value.known() && raw.value.read().isNull())
            continue;
        const BoundExpr& operand = arg->kind == Kind::Conversion ? *arg->args[0] : *arg;
        // Only literals the statement wrote are inlined, and never dates, so a parameter's value
        // or a date's text is never fixed here. 'a' || NULL || 1 gives the single literal 'a1'.
        const bool inline_ = raw.literal() && operand.type != OracleType::Date;
        const Folded text = arg->kind == Kind::Conversion ? conversion(arg, raw) : raw;
        if (inline_)
            known += text.value.read().text;
        allKnown = allKnown && inline_;
        kept.push_back(std::move(arg));
    }
    // Every operand was NULL, so the result is a NULL text.
    if (kept.empty())
        return replaceByLiteral(e, KnownValue::null(), OracleType::Text, false);
    if (allKnown)
        return replaceByLiteral(e, KnownValue::ofText(known), OracleType::Text, false);
    // With some operand unknown, the kept operands stay separate, each in its folded form.
    e->args = std::move(kept);
    return {};
}

Folded Folder::logical(BoundExpr& e)
{
    Folded out;
    if (e.kind == Kind::Not) {
        const Folded a = fold(e.args[0]);
        // NOT keeps unknown (-1) unknown and swaps 1 and 0; an operand with no truth leaves NOT
        // undecided.
        if (a.truth)
            out.truth = *a.truth < 0 ? -1 : 1 - *a.truth;
        return out;
    }
    const bool isAnd = e.kind == Kind::And;
    std::optional<int> truth = isAnd ? 1 : 0;
    for (auto& arg : e.args) {
        const Folded a = fold(arg);
        // Once any operand's truth is not known, the result stays undecided. Otherwise AND is 0 if
        // any operand is 0, 1 if all are 1, and -1 else; OR is the mirror. TRUE AND (NULL = 1)
        // combines 1 with -1 and gives -1.
        if (!truth || !a.truth)
            truth.reset();
        else if (isAnd)
            truth = (*truth == 0 || *a.truth == 0) ? 0 : (*truth == 1 && *a.truth == 1 ? 1 : -1);
        else
            truth = (*truth == 1 || *a.truth == 1) ? 1 : (*truth == 0 && *a.truth == 0 ? 0 : -1);
    }
    out.truth = truth;
    return out;
}

Folded Folder::predicate(ExprPtr& e)
{
    BoundExpr& x = *e;
    if (x.kind == Kind::And || x.kind == Kind::Or || x.kind == Kind::Not)
        return logical(x);
    std::vector<Folded> f;
    // All operands fold before the kind is examined, LIKE's included.
    for (auto& a : x.args)
        f.push_back(fold(a));
    Folded out;
    switch (x.kind) {
    case Kind::Comparison: {
        // A text constant beside a number becomes that number first, so '10' > 9 decides as 10 >
        // 9.
        numberAgainstText(x.args[0], f[0], x.args[1], f[1]);
        if (!f[0].value.known() || !f[1].value.known())
            break;
        if (f[0].value.read().isNull() || f[1].value.read().isNull()) {
            out.truth = -1;
            break;
        }
        const int c = compareKnown(f[0].value.read(), f[1].value.read());
        if (c == -2)
            break;
        const std::string& o = x.name;
        // Any operator other than these five is taken as >=.
        const bool r = o == "=" ? c == 0 : o == "<>" ? c != 0 : o == "<" ? c < 0 : o == "<=" ? c <= 0 : o == ">" ? c > 0 : c >= 0;
        out.truth = r ? 1 : 0;
        break;
    }
    case Kind::IsNull:
        if (f[0].value.known())
            out.truth = f[0].value.read().isNull() != x.negated ? 1 : 0;
        break;
    case Kind::Between:
        // BETWEEN and IN only convert text constants; they never decide a truth.
        numberAgainstText(x.args[0], f[0], x.args[1], f[1]);
        numberAgainstText(x.args[0], f[0], x.args[2], f[2]);
        break;
    case Kind::InList:
        // Each item is made comparable with the value; the value itself stays as written.
        for (std::size_t i = 1; i < x.args.size(); ++i) {
            // A scratch literal of the left side's type lets numberAgainstText convert only the
            // item. The scratch literal and the copy of f[0] are then discarded, so the left
            // operand is never wrapped.
            ExprPtr subject = makeExpr(Kind::Literal, x.offset);
            subject->type = x.args[0]->type;
            Folded subjectFolded = f[0];
            numberAgainstText(subject, subjectFolded, x.args[i], f[i]);
        }
        break;
    default: break;  // LIKE
    }
    return out;
}

Folded Folder::caseExpr(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::optional<Folded> operand;
    // Every part folds first, ELSE included, before any branch is dropped.
    if (x.operand)
        operand = fold(x.operand);
    std::vector<Folded> f;
    for (auto& a : x.args)
        f.push_back(fold(a));
    if (x.otherwise)
        fold(x.otherwise);

    // Branches decided by known values drop out.
    std::vector<ExprPtr> kept;
    ExprPtr decided;
    for (std::size_t i = 0; i + 1 < x.args.size(); i += 2) {
        std::optional<int> truth;
        if (operand) {
            numberAgainstText(x.operand, *operand, x.args[i], f[i]);
            if (operand->value.known() && f[i].value.known()) {
                // In a simple CASE, a NULL operand or a NULL WHEN value never matches, so that
                // branch counts as false rather than unknown.
                if (operand->value.read().isNull() || f[i].value.read().isNull()) {
                    truth = 0;
                } else {
                    const int c = compareKnown(operand->value.read(), f[i].value.read());
                    if (c != -2)
                        truth = c == 0 ? 1 : 0;
                }
            }
        } else {
            truth = f[i].truth;
        }
        // Branches known false or unknown drop out. A branch known true decides the CASE only when
        // no undecided branch comes before it; otherwise it is kept as the last branch and the
        // rest are dropped. CASE WHEN 1 = 0 THEN 'a' WHEN 1 = 1 THEN 'b' END folds to 'b'.
        if (truth && *truth != 1)
            continue;
        if (truth && *truth == 1 && kept.empty()) {
            decided = std::move(x.args[i + 1]);
            break;
        }
        kept.push_back(std::move(x.args[i]));
        kept.push_back(std::move(x.args[i + 1]));
        if (truth && *truth == 1)
            break;
    }
    // With no branch left, the ELSE, or a NULL of the CASE's type, is the result.
    if (!decided && kept.empty())
        decided = x.otherwise ? std::move(x.otherwise) : makeLiteral(KnownValue::null(), x.type, BoundExpr::Origin::Folded, x.offset);
    if (decided) {
        // The chosen expression takes the CASE's type when it is a bare NULL, and always takes its
        // soft type.
        if (decided->type == OracleType::Null)
            decided->type = x.type;
        decided->softType = x.softType;
        settle(*decided, decided->type);
        e = std::move(decided);
        // The result is known only when the chosen expression is a literal or a parameter.
        return knownOf(*e);
    }
    x.args = std::move(kept);
    if (x.operand)
        settle(*x.operand, x.operand->type);
    return {};
}

Folded Folder::extract(ExprPtr& e)
{
    const Folded v = fold(e->args[0]);
    // A known date within range gives its field as an integer; any field name other than YEAR and
    // MONTH yields the day.
    if (v.value.known() && v.value.read().isNumber() && oracle::dateInRange(v.value.read().number)) {
        const oracle::Civil c = oracle::civilOf(v.value.read().number);
        const std::string& field = e->name;
        return replaceByLiteral(e, KnownValue::ofInteger(field == "YEAR" ? c.year : field == "MONTH" ? c.month : c.day),
                                OracleType::Number, v.fromParameter);
    }
    // Otherwise a literal folded from a parameter under the EXTRACT is typed as a date.
    settle(*e->args[0], OracleType::Date);
    return {};
}

Folded Folder::trim(ExprPtr& e)
{
    const Folded v = fold(e->args[0]);
    if (e->args.size() > 1) {
        const Folded c = fold(e->args[1]);
        // A trim character that the statement fixes must be exactly one character, or ORA-30001 is
        // raised, whether or not the rest folds.
        if (c.literal() && c.value.read().isText() && oracle::characterCount(c.value.read().text) != 1)
            fail("ORA-30001: trim set should have only one character", e->offset);
    }
    // Only the one-argument form on a literal text folds, and it trims spaces: TRIM(LEADING FROM '
    // ab ') gives 'ab '. An all-blank or emptied result is NULL.
    if (v.literal() && v.value.read().isText() && e->args.size() == 1) {
        std::string t = v.value.read().text;
        const std::size_t begin = e->name == "TRAILING" ? 0 : t.find_first_not_of(' ');
        if (begin == std::string::npos)
            return replaceByLiteral(e, KnownValue::null(), OracleType::Text, false);
        t = t.substr(begin);
        if (e->name != "LEADING")
            t = t.substr(0, t.find_last_not_of(' ') + 1);
        return replaceByLiteral(e, t.empty() ? KnownValue::null() : KnownValue::ofText(t), OracleType::Text, false);
    }
    return {};
}

std::vector<std::string> foldTree(BoundScript& script, const ParamMap& params)
{
    // One Folder serves the whole script, so the returned names cover parameters read in any
    // statement.
    Folder folder(params);
    for (BoundStatement& st : script.statements)
        folder.statement(st);
    return folder.parametersRead();
}

} // namespace dbaccess::dialect
