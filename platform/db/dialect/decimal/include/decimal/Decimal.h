#pragma once
// The suite database's NUMBER as an exact decimal, for the stand-in database,
// whose storage holds only doubles and 64-bit integers.
//
// A value keeps at most 20 digits in base 100, as the suite database stores a
// NUMBER: 39 or 40 significant decimal digits, as its leading digit falls on an
// even or an odd power of ten (1/3 keeps 40 threes, 10/3 keeps 39). Every
// result is rounded half away from zero to that precision, so sums,
// differences and products of the plant's figures (a few decimals each) are
// exact and a quotient carries the digits the suite database gives it.
// Magnitudes run from 1E-130 to below 1E126: a smaller result is 0, a larger
// one is ORA-01426.
//
// Nothing here knows SQLite or Qt: the same code runs in the engine, in the
// loadable extensions and in the tests.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace decimal {

// 128-bit integers of GCC and Clang (__extension__ keeps -Wpedantic quiet).
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

namespace detail {
class Magnitude;
}

// What the suite database refuses to compute; the message starts with its
// ORA code, e.g. "ORA-01426: numeric overflow".
class NumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kNumericOverflow = "ORA-01426: numeric overflow";
inline constexpr const char* kDivisorIsZero = "ORA-01476: divisor is equal to zero";
inline constexpr const char* kInvalidNumber = "ORA-01722: invalid number";

class Decimal {
public:
    Decimal() = default;  // 0

    static Decimal fromInteger(std::int64_t v);
    // coefficient × 10^-scale: fromScaled(58557, 2) is 585.57.
    static Decimal fromScaled(Int128 coefficient, int scale);
    // The decimal a stored double stands for: the shortest one that reads back
    // as that double (585.57 for the double nearest to 585.57;
    // 0.30000000000000004 for 0.1 + 0.2 added in doubles). Infinities and NaN
    // are no number: ORA-01426.
    static Decimal fromDouble(double v);
    // A number written as text, as TO_NUMBER reads it without a format:
    // blanks around, a sign, digits with at most one decimal point, an
    // exponent E±n. Digits past the precision are rounded. ORA-01722 for
    // anything else.
    static Decimal parse(std::string_view text);

    // The double nearest to the value.
    double toDouble() const;
    // The double that reads back as exactly this value, when there is one: a
    // value of at most 15 significant digits always has one, of 16 or 17
    // sometimes, a longer one never.
    std::optional<double> exactDouble() const;
    // The value when it is a whole number within 64 bits.
    std::optional<std::int64_t> toInteger() const;
    // As TO_CHAR writes a number without a format: "585.57", "-.5", "0",
    // every digit of the value, and an exponent ("1E+40", "1.5E-41") only
    // beyond 40 digits either side of the point.
    std::string toText() const;

    // The form a value takes inside SQLite where no double carries it (see
    // exactDouble): a tag byte, a sign-and-exponent byte and the base-100
    // digits, negative values complemented and ended by a marker, so that the
    // byte order of two such forms is the order of their values.
    static constexpr std::size_t kMaxBytes = 22;
    std::string toBytes() const;
    // The value of bytes in that form; nullopt for any other bytes.
    static std::optional<Decimal> fromBytes(std::string_view bytes);

    bool isZero() const { return size_ == 0; }
    int sign() const { return size_ == 0 ? 0 : negative_ ? -1 : 1; }
    // Significant digits (0 for zero).
    int digitCount() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // ORA-01476 when b is 0.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }

    // ROUND(x, places) and TRUNC(x, places): at 10^-places (places may be
    // negative), ROUND half away from zero.
    Decimal round(int places = 0) const;
    Decimal trunc(int places = 0) const;

    // One form per value (see below), so equal values have equal members.
    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    static constexpr int kLimbs = 5;  // 45 digits in base 10^9, for 40

    // Rounds to the precision, drops trailing zeros and checks the range.
    static Decimal finish(bool negative, detail::Magnitude coefficient, int exponent);
    static Decimal finish(bool negative, UInt128 coefficient, int exponent);
    detail::Magnitude coefficient() const;
    // The coefficient when it is below 10^18.
    bool smallCoefficient(std::uint64_t& out) const;
    // Power of ten of the leading digit.
    int topPower() const { return exponent_ + digitCount() - 1; }
    static Decimal add(const Decimal& a, const Decimal& b, bool subtract);
    Decimal cut(int places, bool roundHalfUp) const;

    // value = (negative_ ? -1 : 1) × coefficient × 10^exponent_, the
    // coefficient in base 10^9, least significant limb first, with no trailing
    // zero digit and unused limbs 0; zero has no limbs, exponent 0, no sign.
    std::array<std::uint32_t, kLimbs> limbs_{};
    std::int32_t exponent_ = 0;
    std::uint8_t size_ = 0;
    bool negative_ = false;
};

namespace detail {

// `v` as a whole number of 1/power (power 10^k, k <= 22), when that whole
// number divided back by `power` gives `v` itself and stays below 2^51. Then
// it is the shortest decimal's: the doubles that close to 0 lie less than
// 1/power apart, so no other decimal of k places reads back as `v`.
inline bool wholeMultiple(double v, double power, std::int64_t& out)
{
    constexpr double kLimit = 2251799813685248.0;  // 2^51
    constexpr double kRounder = 6755399441055744.0;  // 1.5 × 2^52: adding and taking it away rounds to a whole number
    const double scaled = v * power;
    if (!(scaled > -kLimit && scaled < kLimit))
        return false;  // too large, or NaN
    const double whole = (scaled + kRounder) - kRounder;
    if (whole / power != v)
        return false;
    out = static_cast<std::int64_t>(whole);
    return true;
}

} // namespace detail

// The fast form of the common case, for sums over many rows: `v` as a whole
// number of billionths when its shortest decimal has at most 9 decimals and
// |v| is below about 2.25 million. false: take Decimal::fromDouble.
inline constexpr int kFixedScale = 9;

inline bool toFixedPoint(double v, std::int64_t& billionths)
{
    return detail::wholeMultiple(v, 1e9, billionths);
}

} // namespace decimal
