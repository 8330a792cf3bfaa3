// Arithmetic, rounding and comparison of decimals. Values whose coefficients
// are below 10^18 (every figure of the plant and most results) take 128-bit
// integer arithmetic; the others the base-10^9 working numbers of Magnitude.

#include "decimal/Decimal.h"

#include "Magnitude.h"

#include <algorithm>

namespace decimal {

using detail::kLimbBase;
using detail::Magnitude;

namespace {

constexpr int kSmallDigits = 18;

// Results come in base 100: the leading base-100 digit holds the leading
// decimal digit (and the one above it when that power is odd), and 19 more
// follow. So the lowest power of ten a value keeps is fixed by its leading one.
int lowestKeptPower(int topPower)
{
    const int pairOfTop = topPower >= 0 ? topPower / 2 : -((1 - topPower) / 2);
    return 2 * pairOfTop - 38;
}

constexpr int kOverflowPower = 126;   // 1E126 and above: ORA-01426
constexpr int kUnderflowPower = -130; // below 1E-130: 0

UInt128 pow10u128(int k)
{
    UInt128 p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

int digitsOf(std::uint64_t v)
{
    int n = 1;
    for (std::uint64_t p = 10; n < 20 && v >= p; p *= 10)
        ++n;
    return n;
}

} // namespace

Decimal Decimal::finish(bool negative, Magnitude c, int exponent)
{
    if (c.isZero())
        return Decimal();
    const int lowest = lowestKeptPower(exponent + c.digitCount() - 1);
    if (exponent < lowest) {
        const int highestDropped = c.shiftDown(lowest - exponent);
        exponent = lowest;
        if (highestDropped >= 5)
            c.increment();
    }
    exponent += c.stripTrailingZeros();
    const int top = exponent + c.digitCount() - 1;
    if (top >= kOverflowPower)
        throw NumberError(kNumericOverflow);
    if (top < kUnderflowPower)
        return Decimal();
    Decimal d;
    for (int i = 0; i < c.size(); ++i)
        d.limbs_[static_cast<std::size_t>(i)] = c.limb(i);
    d.size_ = static_cast<std::uint8_t>(c.size());
    d.exponent_ = exponent;
    d.negative_ = negative;
    return d;
}

Decimal Decimal::finish(bool negative, UInt128 c, int exponent)
{
    if (c > UINT64_MAX)
        return finish(negative, Magnitude::fromU128(c), exponent);
    std::uint64_t v = static_cast<std::uint64_t>(c);
    if (v == 0)
        return Decimal();
    while (v % 10 == 0) {
        v /= 10;
        ++exponent;
    }
    // At most 20 digits: within the precision whatever the alignment.
    const int top = exponent + digitsOf(v) - 1;
    if (top >= kOverflowPower)
        throw NumberError(kNumericOverflow);
    if (top < kUnderflowPower)
        return Decimal();
    Decimal d;
    while (v != 0) {
        d.limbs_[d.size_++] = static_cast<std::uint32_t>(v % kLimbBase);
        v /= kLimbBase;
    }
    d.exponent_ = exponent;
    d.negative_ = negative;
    return d;
}

Magnitude Decimal::coefficient() const
{
    Magnitude m;
    m.setLimbs(limbs_.data(), size_);
    return m;
}

bool Decimal::smallCoefficient(std::uint64_t& out) const
{
    if (size_ > 2)
        return false;
    out = static_cast<std::uint64_t>(limbs_[1]) * kLimbBase + limbs_[0];
    return true;
}

int Decimal::digitCount() const
{
    if (size_ == 0)
        return 0;
    return (size_ - 1) * detail::kLimbDigits + digitsOf(limbs_[size_ - 1u]);
}

Decimal Decimal::fromInteger(std::int64_t v)
{
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return finish(negative, static_cast<UInt128>(magnitude), 0);
}

Decimal Decimal::fromScaled(Int128 coefficient, int scale)
{
    const bool negative = coefficient < 0;
    const UInt128 magnitude = negative ? 0 - static_cast<UInt128>(coefficient)
                                                 : static_cast<UInt128>(coefficient);
    return finish(negative, magnitude, -scale);
}

std::optional<std::int64_t> Decimal::toInteger() const
{
    if (size_ == 0)
        return 0;
    // No trailing zeros: a negative exponent means a fraction.
    if (exponent_ < 0 || digitCount() + exponent_ > 19)
        return std::nullopt;
    Magnitude c = coefficient();
    c.shiftUp(exponent_);
    std::uint64_t v = 0;
    if (!c.toU64(v) || v > static_cast<std::uint64_t>(INT64_MAX) + (negative_ ? 1 : 0))
        return std::nullopt;
    return negative_ ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : static_cast<std::int64_t>(v);
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    if (d.size_ != 0)
        d.negative_ = !d.negative_;
    return d;
}

Decimal Decimal::add(const Decimal& a, const Decimal& b, bool subtract)
{
    if (b.isZero())
        return a;
    const bool bNegative = b.negative_ != subtract;
    if (a.isZero())
        return subtract ? -b : b;

    std::uint64_t ca = 0, cb = 0;
    const int e = std::min(a.exponent_, b.exponent_);
    if (a.smallCoefficient(ca) && b.smallCoefficient(cb) && a.exponent_ - e <= kSmallDigits
        && b.exponent_ - e <= kSmallDigits) {
        // Both below 10^36 once aligned: their sum fits in 128 bits.
        const Int128 x = static_cast<Int128>(ca * pow10u128(a.exponent_ - e));
        const Int128 y = static_cast<Int128>(cb * pow10u128(b.exponent_ - e));
        const Int128 s = (a.negative_ ? -x : x) + (bNegative ? -y : y);
        return fromScaled(s, -e);
    }

    // One far below the other's last kept digit cannot move it.
    const int pa = a.topPower(), pb = b.topPower();
    if (pb < pa - 41)
        return a;
    if (pa < pb - 41)
        return subtract ? -b : b;
    Magnitude x = a.coefficient();
    Magnitude y = b.coefficient();
    x.shiftUp(a.exponent_ - e);
    y.shiftUp(b.exponent_ - e);
    if (a.negative_ == bNegative) {
        x += y;
        return finish(a.negative_, x, e);
    }
    const int order = compare(x, y);
    if (order == 0)
        return Decimal();
    if (order > 0) {
        x -= y;
        return finish(a.negative_, x, e);
    }
    y -= x;
    return finish(bNegative, y, e);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return Decimal::add(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return Decimal::add(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return Decimal();
    const bool negative = a.negative_ != b.negative_;
    const int exponent = a.exponent_ + b.exponent_;
    std::uint64_t ca = 0, cb = 0;
    if (a.smallCoefficient(ca) && b.smallCoefficient(cb))
        return Decimal::finish(negative, static_cast<UInt128>(ca) * cb, exponent);
    return Decimal::finish(negative, Magnitude::product(a.coefficient(), b.coefficient()), exponent);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    if (b.isZero())
        throw NumberError(kDivisorIsZero);
    if (a.isZero())
        return Decimal();
    // A quotient of at least 41 digits: one more than the precision keeps, so
    // that its first dropped digit decides the rounding (the remainder lies
    // below that digit).
    const int shift = std::max(0, 41 + b.digitCount() - a.digitCount());
    Magnitude dividend = a.coefficient();
    dividend.shiftUp(shift);
    bool exact = false;
    Magnitude q = Magnitude::quotient(dividend, b.coefficient(), exact);
    return Decimal::finish(a.negative_ != b.negative_, q, a.exponent_ - b.exponent_ - shift);
}

Decimal Decimal::cut(int places, bool roundHalfUp) const
{
    if (isZero())
        return *this;
    // Past these bounds every value is kept whole, or cut to 0.
    places = std::clamp(places, -1000, 1000);
    const int lowest = -places;
    if (exponent_ >= lowest)
        return *this;
    Magnitude c = coefficient();
    const int highestDropped = c.shiftDown(lowest - exponent_);
    if (roundHalfUp && highestDropped >= 5)
        c.increment();
    return finish(negative_, c, lowest);
}

Decimal Decimal::round(int places) const
{
    return cut(places, true);
}

Decimal Decimal::trunc(int places) const
{
    return cut(places, false);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (a.sign() != b.sign())
        return a.sign() <=> b.sign();
    if (a.isZero())
        return std::strong_ordering::equal;
    const bool negative = a.negative_;
    const int pa = a.topPower(), pb = b.topPower();
    if (pa != pb)
        return negative ? pb <=> pa : pa <=> pb;
    // The same leading power: at most 39 digits apart once aligned.
    const int e = std::min(a.exponent_, b.exponent_);
    Magnitude x = a.coefficient();
    Magnitude y = b.coefficient();
    x.shiftUp(a.exponent_ - e);
    y.shiftUp(b.exponent_ - e);
    const int order = compare(x, y);
    return negative ? 0 <=> order : order <=> 0;
}

} // namespace decimal
