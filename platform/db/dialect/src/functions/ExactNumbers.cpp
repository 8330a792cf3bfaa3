// The exact NUMBER functions (ExactNumbers.h). Compiled into the engine and
// into both loadable extensions, like the other ora_* functions.

#include "ExactNumbers.h"

#include "FunctionNames.h"
#include "OracleDates.h"

#include "decimal/ExactSum.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace dbaccess::dialect {

using decimal::Decimal;
using decimal::ExactSum;
using decimal::NumberError;

namespace {

constexpr const char* kNotANumber = "ORA-00932: inconsistent datatypes: expected NUMBER got BLOB";
constexpr const char* kDateOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
constexpr std::int64_t kBillion = 1'000'000'000;

void resultError(sqlite3_context* ctx, const std::string& message)
{
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

// Wraps a function body so that no C++ exception crosses SQLite; the
// suite database's refusals become its messages.
template <typename F>
void guardedBody(sqlite3_context* ctx, F&& body)
{
    try {
        body();
    } catch (const NumberError& e) {
        resultError(ctx, e.what());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (...) {
        resultError(ctx, "ORA-06502: PL/SQL: numeric or value error");
    }
}

// A result of whole billionths, when its double reads back as it; the
// common case of sums and differences of the plant's weights, decided
// without building a Decimal.
bool resultBillionths(sqlite3_context* ctx, std::int64_t billionths)
{
    if (billionths % kBillion == 0) {
        sqlite3_result_int64(ctx, billionths / kBillion);
        return true;
    }
    const double d = static_cast<double>(billionths) / 1e9;
    std::int64_t back = 0;
    if (!decimal::toFixedPoint(d, back) || back != billionths)
        return false;
    sqlite3_result_double(ctx, d);
    return true;
}

// + and - of two stored values without a Decimal: both integers, or both of
// at most nine decimals. false when the values are of another kind.
bool fastAddOrSubtract(sqlite3_context* ctx, sqlite3_value* a, sqlite3_value* b, bool subtract)
{
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        sqlite3_int64 r = 0;
        const bool overflow = subtract ? __builtin_sub_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r)
                                       : __builtin_add_overflow(sqlite3_value_int64(a), sqlite3_value_int64(b), &r);
        if (overflow)
            return false;
        sqlite3_result_int64(ctx, r);
        return true;
    }
    if (ta != SQLITE_FLOAT || tb != SQLITE_FLOAT)
        return false;
    std::int64_t x = 0, y = 0;
    if (!decimal::toFixedPoint(sqlite3_value_double(a), x) || !decimal::toFixedPoint(sqlite3_value_double(b), y))
        return false;
    // Each is below 2^51, so neither can overflow.
    return resultBillionths(ctx, subtract ? x - y : x + y);
}

enum class Op { Add, Subtract, Multiply, Divide };

template <Op op>
void fnArithmetic(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if constexpr (op == Op::Add || op == Op::Subtract) {
        if (fastAddOrSubtract(ctx, argv[0], argv[1], op == Op::Subtract))
            return;
    }
    guardedBody(ctx, [&] {
        const auto a = readNumber(argv[0]);
        const auto b = readNumber(argv[1]);
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        switch (op) {
        case Op::Add: resultDecimal(ctx, *a + *b); break;
        case Op::Subtract: resultDecimal(ctx, *a - *b); break;
        case Op::Multiply: resultDecimal(ctx, *a * *b); break;
        case Op::Divide: resultDecimal(ctx, *a / *b); break;
        }
    });
}

// The places of ROUND and TRUNC: a whole number, the fraction cut off;
// beyond the range of any value it changes nothing more.
int placesOf(const Decimal& n)
{
    const Decimal t = n.trunc();
    if (t > Decimal::fromInteger(1000))
        return 1000;
    if (t < Decimal::fromInteger(-1000))
        return -1000;
    return static_cast<int>(*t.toInteger());
}

template <bool round>
void fnRoundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A whole number kept to whole places is the integer it is.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && (argc == 1 || (sqlite3_value_type(argv[1]) == SQLITE_INTEGER
                                                                        && sqlite3_value_int64(argv[1]) >= 0))) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    guardedBody(ctx, [&] {
        const auto v = readNumber(argv[0]);
        const auto n = argc > 1 ? readNumber(argv[1]) : std::optional<Decimal>(Decimal());
        if (!v || !n) {
            sqlite3_result_null(ctx);
            return;
        }
        const int places = placesOf(*n);
        resultDecimal(ctx, round ? v->round(places) : v->trunc(places));
    });
}

// ora_compare(a, b): -1, 0 or 1 as a is below, equal to or above b; NULL
// when either is NULL. The printer uses it for < <= > >= where a side may
// be carried as a BLOB, which SQLite would order after every number.
void fnCompare(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guardedBody(ctx, [&] {
        const auto a = readNumber(argv[0]);
        const auto b = readNumber(argv[1]);
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto order = *a <=> *b;
        sqlite3_result_int(ctx, order < 0 ? -1 : order > 0 ? 1 : 0);
    });
}

// ---- POWER, SQRT, EXP, LN, LOG --------------------------------------------
//
// No exact decimal exists for most of their results; the suite database
// rounds them too. What it refuses is refused here as well, instead of an
// infinity or a NULL that reads as an answer.

[[noreturn]] void outOfRange(const Decimal& argument)
{
    throw NumberError("ORA-01428: argument '" + argument.toText() + "' is out of range");
}

void resultRounded(sqlite3_context* ctx, double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e126)
        throw NumberError(decimal::kNumericOverflow);
    resultDecimal(ctx, Decimal::fromDouble(v));
}

enum class Math { Sqrt, Exp, Ln };

template <Math f>
void fnMath(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guardedBody(ctx, [&] {
        const auto x = readNumber(argv[0]);
        if (!x) {
            sqlite3_result_null(ctx);
            return;
        }
        const double v = x->toDouble();
        switch (f) {
        case Math::Sqrt:
            if (x->sign() < 0)
                outOfRange(*x);
            return resultRounded(ctx, std::sqrt(v));
        case Math::Exp: return resultRounded(ctx, std::exp(v));
        case Math::Ln:
            if (x->sign() <= 0)
                outOfRange(*x);
            return resultRounded(ctx, std::log(v));
        }
    });
}

// LOG(base, x).
void fnLog(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guardedBody(ctx, [&] {
        const auto base = readNumber(argv[0]);
        const auto x = readNumber(argv[1]);
        if (!base || !x) {
            sqlite3_result_null(ctx);
            return;
        }
        if (base->sign() <= 0 || *base == Decimal::fromInteger(1))
            outOfRange(*base);
        if (x->sign() <= 0)
            outOfRange(*x);
        resultRounded(ctx, std::log(x->toDouble()) / std::log(base->toDouble()));
    });
}

// POWER(a, b): a negative base takes only a whole exponent, zero no negative one.
void fnPower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guardedBody(ctx, [&] {
        const auto a = readNumber(argv[0]);
        const auto b = readNumber(argv[1]);
        if (!a || !b) {
            sqlite3_result_null(ctx);
            return;
        }
        if ((a->sign() < 0 && b->trunc() != *b) || (a->isZero() && b->sign() < 0))
            outOfRange(*a);
        // A whole power of a value of few digits is exact while it keeps
        // within the precision: 1.1 ** 2 is 1.21, not 1.2100000000000002.
        if (b->sign() >= 0 && *b < Decimal::fromInteger(64) && b->trunc() == *b) {
            Decimal r = Decimal::fromInteger(1);
            for (std::int64_t i = *b->toInteger(); i > 0; --i)
                r = r * *a;
            return resultDecimal(ctx, r);
        }
        resultRounded(ctx, std::pow(a->toDouble(), b->toDouble()));
    });
}

// ---- dates moved by a number of days --------------------------------------

// date + days; ORA-01841 when the result leaves the range of a date.
void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    guardedBody(ctx, [&] {
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        const auto days = readNumber(argv[1]);
        if (!days) {
            sqlite3_result_null(ctx);
            return;
        }
        const double moved = sqlite3_value_double(argv[0]) + days->toDouble();
        if (!oracle::dateInRange(moved))
            throw NumberError(kDateOutOfRange);
        sqlite3_result_double(ctx, moved);
    });
}

// ---- SUM and AVG, as aggregates and over windows -------------------------

// SQLite hands an aggregate zeroed memory, aligned for 8 bytes only; the
// sum (16-byte integers) is built in it, aligned, on the first value behind
// a flag byte. ExactSum holds no resource, so nothing needs destroying.
static_assert(std::is_trivially_destructible_v<ExactSum>);

ExactSum* state(sqlite3_context* ctx, bool create)
{
    constexpr std::size_t kAlign = alignof(ExactSum);
    constexpr int kBytes = static_cast<int>(1 + kAlign + sizeof(ExactSum));
    auto* raw = static_cast<unsigned char*>(sqlite3_aggregate_context(ctx, create ? kBytes : 0));
    if (!raw)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(raw + 1);
    void* place = raw + 1 + ((kAlign - address % kAlign) % kAlign);
    if (!raw[0]) {
        raw[0] = 1;
        return new (place) ExactSum;
    }
    return std::launder(static_cast<ExactSum*>(place));
}

template <bool add>
void step(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    ExactSum* s = state(ctx, true);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return;
    case SQLITE_INTEGER:
        add ? s->add(static_cast<std::int64_t>(sqlite3_value_int64(v)))
            : s->subtract(static_cast<std::int64_t>(sqlite3_value_int64(v)));
        return;
    case SQLITE_FLOAT: add ? s->add(sqlite3_value_double(v)) : s->subtract(sqlite3_value_double(v)); return;
    default:
        guardedBody(ctx, [&] {
            if (const auto d = readNumber(v))
                add ? s->add(*d) : s->subtract(*d);
        });
    }
}

template <bool average>
void value(sqlite3_context* ctx)
{
    ExactSum* s = state(ctx, false);
    if (!s || s->count() == 0) {
        sqlite3_result_null(ctx);  // no value, or every value NULL
        return;
    }
    guardedBody(ctx, [&] {
        const Decimal sum = s->value();
        resultDecimal(ctx, average ? sum / Decimal::fromInteger(s->count()) : sum);
    });
}

struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

std::optional<double> carriedDouble(const void* bytes, int size)
{
    if (!bytes || size <= 0)
        return std::nullopt;
    const auto d = Decimal::fromBytes(std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size)));
    if (!d)
        return std::nullopt;
    return d->toDouble();
}

std::optional<Decimal> readNumber(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return Decimal::fromInteger(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        const auto d = Decimal::fromBytes(std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v))));
        if (!d)
            throw NumberError(kNotANumber);
        return d;
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        if (text.empty())
            return std::nullopt;  // '' is NULL
        return Decimal::parse(text);
    }
    }
}

void resultDecimal(sqlite3_context* ctx, const Decimal& d)
{
    if (const auto whole = d.toInteger()) {
        sqlite3_result_int64(ctx, *whole);
        return;
    }
    if (const auto exact = d.exactDouble()) {
        sqlite3_result_double(ctx, *exact);
        return;
    }
    const std::string bytes = d.toBytes();
    sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

int installExactNumbers(sqlite3* db)
{
    using namespace fn;
    static const Scalar scalars[] = {
        {kAdd, 2, fnArithmetic<Op::Add>},
        {kSub, 2, fnArithmetic<Op::Subtract>},
        {kMul, 2, fnArithmetic<Op::Multiply>},
        {kDiv, 2, fnArithmetic<Op::Divide>},
        {kRound, 1, fnRoundOrTrunc<true>},
        {kRound, 2, fnRoundOrTrunc<true>},
        {kTrunc, 1, fnRoundOrTrunc<false>},
        {kTrunc, 2, fnRoundOrTrunc<false>},
        {kCompare, 2, fnCompare},
        {kSqrt, 1, fnMath<Math::Sqrt>},
        {kExp, 1, fnMath<Math::Exp>},
        {kLn, 1, fnMath<Math::Ln>},
        {kLog, 2, fnLog},
        {kPower, 2, fnPower},
        {kDateAdd, 2, fnDateAdd},
    };
    constexpr int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const Scalar& f : scalars) {
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return rc;
    }
    int rc = sqlite3_create_window_function(db, kSum, 1, flags, nullptr, step<true>, value<false>, value<false>,
                                            step<false>, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, kAvg, 1, flags, nullptr, step<true>, value<true>, value<true>,
                                            step<false>, nullptr);
    return rc;
}

} // namespace dbaccess::dialect
