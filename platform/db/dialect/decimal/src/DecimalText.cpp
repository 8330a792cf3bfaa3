// Decimals from and to text, and from and to doubles.

#include "decimal/Decimal.h"

#include "Magnitude.h"

#include <charconv>
#include <cmath>

namespace decimal {

using detail::Magnitude;

namespace {

// Digits read beyond the 40 kept and the one that decides the rounding are
// never needed: a rounding half away from zero looks at the first dropped
// digit only.
constexpr int kDigitsRead = 45;
// An exponent past this puts any value far outside the range (it stops the
// count from overflowing).
constexpr int kExponentCap = 100000;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The significant digits of a mantissa and the power of ten of the last one
// kept.
struct Mantissa {
    char digits[kDigitsRead];
    int count = 0;
    int exponent = 0;
    bool anyDigit = false;

    void take(char c, bool afterPoint)
    {
        anyDigit = true;
        if (count == 0 && c == '0') {
            if (afterPoint)
                --exponent;
            return;
        }
        if (count < kDigitsRead) {
            digits[count++] = c;
            if (afterPoint)
                --exponent;
        } else if (!afterPoint) {
            ++exponent;
        }
    }
};

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

Decimal Decimal::parse(std::string_view text)
{
    std::size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    Mantissa m;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(text[i]))
            m.take(text[i], point);
        else if (text[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (!m.anyDigit)
        throw NumberError(kInvalidNumber);
    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == n || !isDigit(text[i]))
            throw NumberError(kInvalidNumber);
        for (; i < n && isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentCap);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        throw NumberError(kInvalidNumber);
    if (m.count == 0)
        return Decimal();
    return finish(negative, Magnitude::fromDigits(m.digits, m.count), m.exponent + exponent);
}

std::string Decimal::toText() const
{
    if (isZero())
        return "0";
    const std::string digits = coefficient().toDigits();
    const int count = static_cast<int>(digits.size());
    const int top = exponent_ + count - 1;
    std::string out = negative_ ? "-" : "";
    if (top >= 40 || top < -40) {
        out += digits[0];
        if (count > 1)
            out += "." + digits.substr(1);
        const int e = top < 0 ? -top : top;
        out += top < 0 ? "E-" : "E+";
        if (e < 10)
            out += '0';
        out += std::to_string(e);
        return out;
    }
    if (top >= 0) {
        const std::size_t whole = static_cast<std::size_t>(top) + 1;
        if (digits.size() <= whole)
            return out + digits + std::string(whole - digits.size(), '0');
        return out + digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return out + "." + std::string(static_cast<std::size_t>(-top - 1), '0') + digits;
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        throw NumberError(kNumericOverflow);
    if (v == 0.0)
        return Decimal();
    std::int64_t scaled = 0;
    if (toFixedPoint(v, scaled))
        return fromScaled(scaled, kFixedScale);
    // Weights and sums of a few decimals above the fast form's range.
    if (detail::wholeMultiple(v, 1e3, scaled))
        return fromScaled(scaled, 3);
    // Whole numbers below 2^53: the doubles around them lie at most 1 apart,
    // so no shorter decimal reads back as the same double.
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v))
        return fromInteger(static_cast<std::int64_t>(v));
    // The shortest decimal that reads back as v, as the C++ library finds it.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return parse(std::string_view(buf, static_cast<std::size_t>(written.ptr - buf)));
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0.0;
    std::uint64_t c = 0;
    if (smallCoefficient(c) && c < (1ull << 53) && exponent_ >= -22 && exponent_ <= 22) {
        // Both operands exact: one correctly rounded operation.
        const double whole = static_cast<double>(c);
        const double v = exponent_ < 0 ? whole / kPowersOfTen[-exponent_] : whole * kPowersOfTen[exponent_];
        return negative_ ? -v : v;
    }
    const std::string text = (negative_ ? "-" : "") + coefficient().toDigits() + "e" + std::to_string(exponent_);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::optional<double> Decimal::exactDouble() const
{
    const int digits = digitCount();
    if (digits > 17)
        return std::nullopt;
    const double v = toDouble();
    // Up to 15 digits two decimals never share their nearest double, so the
    // value is its double's shortest decimal.
    if (digits <= 15 || fromDouble(v) == *this)
        return v;
    return std::nullopt;
}

} // namespace decimal
