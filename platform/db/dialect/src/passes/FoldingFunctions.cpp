// The fold pass (Folding.h): built-in functions.

#include "passes/Folder.h"

#include "passes/Errors.h"
#include "passes/ExactFolding.h"
#include "tree/Builtins.h"
#include "functions/OracleNumbers.h"
#include "functions/OracleDates.h"
#include "functions/OracleText.h"

#include <algorithm>
#include <cmath>

namespace dbaccess::dialect {

using Kind = BoundExpr::Kind;

namespace {

// DECODE's match: NULL matches NULL. -1 when unknown here.
int decodeMatch(const KnownValue& a, const KnownValue& b)
{
    // A NULL matches only another NULL, so NULL against a non-null value is a plain mismatch here,
    // never an unknown.
    if (a.isNull() || b.isNull())
        return a.kind == b.kind ? 1 : 0;
    // compareKnown gives -2 when the two values cannot be compared now; that becomes -1, which
    // stops the DECODE scan.
    const int c = compareKnown(a, b);
    return c == -2 ? -1 : (c == 0 ? 1 : 0);
}

// The chosen result of a decided CASE-like function takes the function's type.
void takeType(BoundExpr& result, const BoundExpr& function)
{
    // Only a result with no type of its own, such as a NULL literal, takes the function's type;
    // the soft type is always copied.
    if (result.type == OracleType::Null || (result.kind == Kind::Literal && result.value.isNull()))
        result.type = function.type;
    result.softType = function.softType;
}

} // namespace

// Functions with their own folder return its result. Every other function folds each argument in
// place and returns an unknown Folded, so the call itself stays in the statement.
Folded Folder::function(ExprPtr& e)
{
    BoundExpr& x = *e;
    switch (x.function) {
    case Builtin::Decode: return decode(e);
    case Builtin::Nvl:
    case Builtin::Coalesce: return coalesce(e);
    case Builtin::Nvl2: return nvl2(e);
    case Builtin::Trunc:
    // The first argument's type picks the variant: on a date the second argument is a format, on
    // anything else it is a number of places.
    case Builtin::Round: return x.args[0]->type == OracleType::Date ? dateTruncOrRound(e) : truncOrRound(e);
    case Builtin::ToChar: return toChar(e);
    case Builtin::ToDate: return toDate(e);
    case Builtin::Upper:
    case Builtin::Lower:
    case Builtin::Initcap: return caseOfText(e);
    case Builtin::Concat: return concat(e);
    default: break;
    }
    std::vector<Folded> f;
    for (auto& a : x.args)
        f.push_back(fold(a));
    // NULLIF compares its two arguments, so a text constant against a number is turned into the
    // number it spells, as in a comparison.
    if (x.function == Builtin::Nullif)
        numberAgainstText(x.args[0], f[0], x.args[1], f[1]);
    // SUBSTR's position and length are numbers whatever their bound type was.
    if (x.function == Builtin::Substr)
        for (std::size_t i = 1; i < x.args.size(); ++i)
            settle(*x.args[i], OracleType::Number);
    // Partition and order terms of an analytic clause fold like ORDER BY terms.
    if (x.over) {
        for (auto& p : x.over->partitionBy)
            orderTerm(p);
        for (auto& o : x.over->orderBy)
            orderTerm(o.expr);
    }
    return {};
}

// DECODE(x, s1, r1, ..., [default]): search values decided by known values drop out.
Folded Folder::decode(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<ExprPtr>& a = x.args;
    std::vector<Folded> f;
    for (auto& arg : a)
        f.push_back(fold(arg));
    // Arguments are the value, then search/result pairs, then an optional default. DECODE(x, 1,
    // 'a', 2, 'b', 'z') has 6 arguments: (6 - 1) / 2 = 2 pairs, and an even count means a default.
    const std::size_t pairs = (a.size() - 1) / 2;
    const bool withDefault = a.size() % 2 == 0;
    for (std::size_t k = 0; k < pairs; ++k)
        numberAgainstText(a[0], f[0], a[1 + 2 * k], f[1 + 2 * k]);

    // The chosen result replaces the whole DECODE and takes its type; its known value, if any, is
    // the DECODE's value.
    auto choose = [&](ExprPtr result) {
        takeType(*result, x);
        settle(*result, x.type);
        e = std::move(result);
        return knownOf(*e);
    };
    // first counts the leading pairs known not to match. The scan stops at the first search that
    // is unknown or cannot be compared, because a later pair only counts if every earlier one
    // fails.
    std::size_t first = 0;
    if (f[0].value.known()) {
        for (; first < pairs; ++first) {
            const Folded& search = f[1 + 2 * first];
            if (!search.value.known())
                break;
            const int m = decodeMatch(f[0].value.read(), search.value.read());
            if (m < 0)
                break;
            if (m == 1)
                return choose(std::move(a[2 + 2 * first]));
        }
        // Every pair was ruled out, so the default wins, or a NULL of the DECODE's type when there
        // is none.
        if (first == pairs)
            return choose(withDefault ? std::move(a.back())
                                      : makeLiteral(KnownValue::null(), x.type, BoundExpr::Origin::Folded, x.offset));
    }
    // Pairs ruled out are removed. With first = 1, a[1] and a[2] go. f is cut the same way so its
    // indices stay aligned with a.
    a.erase(a.begin() + 1, a.begin() + 1 + static_cast<std::ptrdiff_t>(2 * first));
    f.erase(f.begin() + 1, f.begin() + 1 + static_cast<std::ptrdiff_t>(2 * first));

    // Searched by literals, DECODE is printed as a simple CASE; otherwise each
    // search is tested with IS, a parameter bound to NULL as IS NULL.
    bool simple = true;
    // The loop stops before a trailing default, so only searches are tested; a NULL literal search
    // also makes the form not simple.
    for (std::size_t i = 1; i + 1 < a.size(); i += 2)
        simple = simple && a[i]->isStatementLiteral() && !a[i]->value.isNull();
    // Replacing the parameter by a NULL literal marked as coming from a parameter names that
    // parameter as deciding the translation.
    if (!simple)
        for (std::size_t i = 1; i + 1 < a.size(); i += 2)
            if (a[i]->kind == Kind::Parameter && f[i].value.known() && f[i].value.read().isNull())
                replaceByLiteral(a[i], KnownValue::null(), a[i]->type, true);
    settle(*a[0], a[0]->type);
    // Results sit at even indices 2, 4, ...; with 6 arguments the default at index 5 falls outside
    // this loop and is settled below.
    for (std::size_t i = 2; i < a.size(); i += 2)
        settle(*a[i], x.type);
    if (withDefault)
        settle(*a.back(), x.type);
    return {};
}

// NVL and COALESCE: known leading operands decide or drop out; nested ones are one COALESCE.
Folded Folder::coalesce(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<Folded> f;
    for (auto& arg : x.args)
        f.push_back(fold(arg));
    // Known NULLs drop out. The first operand known to be non-null ends the list, since nothing
    // after it can be reached: COALESCE(NULL, 5, :p) keeps only 5.
    std::vector<ExprPtr> kept;
    std::vector<Folded> keptFolded;
    for (std::size_t i = 0; i < x.args.size(); ++i) {
        if (f[i].value.known() && f[i].value.read().isNull())
            continue;
        kept.push_back(std::move(x.args[i]));
        keptFolded.push_back(f[i]);
        if (f[i].value.known())
            break;
    }
    // Every operand was a known NULL.
    if (kept.empty())
        return replaceByLiteral(e, KnownValue::null(), x.type, false);
    // One operand left replaces the call and takes the function's type, unless that type is Null.
    if (kept.size() == 1) {
        ExprPtr r = std::move(kept[0]);
        settle(*r, x.type == OracleType::Null ? r->type : x.type);
        if (x.type != OracleType::Null)
            r->type = x.type;
        r->softType = x.softType;
        e = std::move(r);
        return keptFolded[0];
    }
    // Arguments are folded inside out, so an inner NVL that kept two operands is already a
    // COALESCE. Splicing its arguments turns NVL(NVL(a, b), c) into COALESCE(a, b, c).
    std::vector<ExprPtr> parts;
    for (ExprPtr& k : kept) {
        if (k->kind == Kind::Function && k->function == Builtin::Coalesce) {
            for (auto& inner : k->args)
                parts.push_back(std::move(inner));
            continue;
        }
        parts.push_back(std::move(k));
    }
    // A call kept with several operands is always printed as COALESCE, even if it was written as
    // NVL.
    x.function = Builtin::Coalesce;
    x.name = "COALESCE";
    x.args = std::move(parts);
    return {};
}

Folded Folder::nvl2(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<Folded> f;
    for (auto& arg : x.args)
        f.push_back(fold(arg));
    // A known first argument picks the third argument when it is NULL, else the second, and that
    // argument replaces the call.
    if (f[0].value.known()) {
        ExprPtr r = std::move(x.args[f[0].value.read().isNull() ? 2 : 1]);
        if (r->type == OracleType::Null)
            r->type = x.type;
        settle(*r, r->type);
        e = std::move(r);
        return knownOf(*e);
    }
    // Undecided, both possible results are settled to the function's type.
    settle(*x.args[1], x.type);
    settle(*x.args[2], x.type);
    return {};
}

// ROUND and TRUNC of a number to places (0 when not given).
Folded Folder::truncOrRound(ExprPtr& e)
{
    BoundExpr& x = *e;
    const bool round = x.function == Builtin::Round;
    const Folded v = fold(x.args[0]);
    Folded places;
    // Places default to 0 when the call has only the value.
    places.value = KnownValue::ofInteger(0);
    if (x.args.size() > 1)
        places = fold(x.args[1]);
    // The folded result depends on a parameter if either operand came from one.
    const bool fromParameter = v.fromParameter || places.fromParameter;
    if (v.value.known() && places.value.known()) {
        if (v.value.read().isNull() || places.value.read().isNull())
            return replaceByLiteral(e, KnownValue::null(), OracleType::Number, fromParameter);
        if (v.value.read().isNumber() && places.value.read().isNumber()) {
            // Places are clamped to ±1000 before the cast, so a huge value cannot overflow the
            // int.
            const int n = static_cast<int>(std::clamp(places.value.read().number, -1000.0, 1000.0));
            // An integer with non-negative places is unchanged: ROUND(7, 2) is 7, and the value
            // operand replaces the call. Negative places, as in ROUND(1234, -2) = 1200, go through
            // the decimal path.
            if (v.value.read().integral && n >= 0) {
                settle(*x.args[0], OracleType::Number);
                ExprPtr value = std::move(x.args[0]);
                e = std::move(value);
                return v;
            }
            // The exact decimal, cut half away from zero: ROUND(0.005, 2) is 0.01.
            const decimal::Decimal exact = exactOf(v.value.read());
            // When literalOf yields nothing, the call stays and is left to run time.
            if (const auto literal = literalOf(round ? exact.round(n) : exact.trunc(n)))
                return replaceByLiteral(e, *literal, OracleType::Number, fromParameter);
        }
    }
    for (auto& a : x.args)
        settle(*a, OracleType::Number);
    return {};
}

// TRUNC and ROUND of a date: to the day, or to a format.
Folded Folder::dateTruncOrRound(ExprPtr& e)
{
    BoundExpr& x = *e;
    const bool round = x.function == Builtin::Round;
    const Folded v = fold(x.args[0]);
    // Dates are held as day numbers; only a known number inside the date range is folded.
    const bool inRange = v.value.known() && v.value.read().isNumber() && oracle::dateInRange(v.value.read().number);
    if (x.args.size() == 1) {
        if (inRange) {
            const double jd = v.value.read().number;
            // Without a format, ROUND is TRUNC of the value half a day later.
            return replaceByLiteral(e, KnownValue::ofNumber(round ? oracle::truncDay(jd + 0.5) : oracle::truncDay(jd)),
                                    OracleType::Date, v.fromParameter);
        }
        if (v.value.known() && v.value.read().isNull())
            return replaceByLiteral(e, KnownValue::null(), OracleType::Date, v.fromParameter);
        return {};
    }
    const Folded format = fold(x.args[1]);
    if (format.literal() && format.value.read().isText()) {
        // The format is checked now, as Oracle does when it parses the statement.
        const std::string& text = format.value.read().text;
        double r = 0;
        std::string error;
        // When the date is not known, a fixed in-range date is used only so that the format gets
        // checked.
        const double date = inRange ? v.value.read().number : 2451545.0;
        // A format that cannot be used fails the translation at the call's offset.
        if (!(round ? oracle::roundDate(date, text, r, error) : oracle::truncDate(date, text, r, error)))
            fail(error, x.offset);
        if (inRange)
            return replaceByLiteral(e, KnownValue::ofNumber(r), OracleType::Date, v.fromParameter);
    }
    settle(*x.args[0], OracleType::Date);
    return {};
}

Folded Folder::toChar(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<ExprPtr>& a = x.args;
    // TO_CHAR of a date checks a literal format now against a fixed date, and is folded only when
    // the date is known and in range.
    if (a[0]->type == OracleType::Date) {
        const Folded v = fold(a[0]);
        if (a.size() > 1) {
            const Folded format = fold(a[1]);
            if (format.literal() && format.value.read().isText()) {
                std::string out, error;
                if (!oracle::dateToText(2451545.0, format.value.read().text, out, error))
                    fail(error, x.offset);
                if (v.value.known() && v.value.read().isNumber() && oracle::dateInRange(v.value.read().number)) {
                    oracle::dateToText(v.value.read().number, format.value.read().text, out, error);
                    // Empty output becomes NULL, as Oracle treats empty text as NULL.
                    return replaceByLiteral(e, out.empty() ? KnownValue::null() : KnownValue::ofText(out), OracleType::Text,
                                            false);
                }
            }
            if (format.value.known() && format.value.read().isNull())
                return replaceByLiteral(e, KnownValue::null(), OracleType::Text, false);
        }
        settle(*a[0], OracleType::Date);
        return {};
    }
    // A non-date value is folded beneath any conversion wrapped around it.
    const Folded v = underConversion(a[0]);
    if (a.size() > 1)
        fold(a[1]);
    if (v.value.known() && v.value.read().isNull())
        return replaceByLiteral(e, KnownValue::null(), OracleType::Text, false);
    // Only TO_CHAR of a number literal with no format is folded. An integral value is printed
    // through its integer form.
    if (a.size() == 1 && v.literal() && a[0]->type == OracleType::Number && v.value.read().isNumber()) {
        const KnownValue& n = v.value.read();
        return replaceByLiteral(e, KnownValue::ofText(n.integral ? oracle::integerToText(n.integer) : oracle::numberToText(n.number)),
                                OracleType::Text, false);
    }
    if (a[0]->kind == Kind::Conversion)
        conversion(a[0], v);
    settle(*a[0], a[0]->type);
    return {};
}

Folded Folder::toDate(ExprPtr& e)
{
    BoundExpr& x = *e;
    std::vector<ExprPtr>& a = x.args;
    const Folded text = underConversion(a[0]);
    Folded format;
    if (a.size() > 1)
        format = underConversion(a[1]);
    double jd = 0;
    std::string error;
    // TO_DATE is folded only when the text and any format are text literals and parsing succeeds.
    // A parse that fails is not an error here; it is left to run time.
    if (text.literal() && text.value.read().isText()
        && (a.size() == 1 || (format.literal() && format.value.read().isText()))
        && oracle::parseDate(text.value.read().text, a.size() > 1 ? format.value.read().text : "", jd, error))
        return replaceByLiteral(e, KnownValue::ofNumber(jd), OracleType::Date, false);
    // A known NULL text gives a NULL date.
    if (text.value.known() && text.value.read().isNull())
        return replaceByLiteral(e, KnownValue::null(), OracleType::Date, false);
    if (a[0]->kind == Kind::Conversion)
        conversion(a[0], text);
    if (a.size() > 1 && a[1]->kind == Kind::Conversion)
        conversion(a[1], format);
    return {};
}

// UPPER, LOWER and INITCAP of text known now.
Folded Folder::caseOfText(ExprPtr& e)
{
    // The text is folded only when it is a literal; a known NULL gives a NULL text.
    const Folded v = fold(e->args[0]);
    if (v.literal() && v.value.read().isText()) {
        const std::string& t = v.value.read().text;
        const Builtin f = e->function;
        return replaceByLiteral(e,
                                KnownValue::ofText(f == Builtin::Upper   ? oracle::upper(t)
                                                   : f == Builtin::Lower ? oracle::lower(t)
                                                                         : oracle::initcap(t)),
                                OracleType::Text, false);
    }
    if (v.value.known() && v.value.read().isNull())
        return replaceByLiteral(e, KnownValue::null(), OracleType::Text, false);
    return {};
}

// CONCAT treats NULL as empty text, so a known NULL operand drops out and the other operand
// replaces the call: CONCAT('a', NULL) is 'a'. When both are NULL, the second, itself NULL, is the
// result.
Folded Folder::concat(ExprPtr& e)
{
    const Folded a = fold(e->args[0]);
    const Folded b = fold(e->args[1]);
    if (a.value.known() && a.value.read().isNull()) {
        ExprPtr other = std::move(e->args[1]);
        e = std::move(other);
        return b;
    }
    if (b.value.known() && b.value.read().isNull()) {
        ExprPtr other = std::move(e->args[0]);
        e = std::move(other);
        return a;
    }
    return {};
}

} // namespace dbaccess::dialect
