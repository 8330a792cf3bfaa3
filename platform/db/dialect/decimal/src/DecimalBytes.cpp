// The byte form of a decimal, for the values that travel through SQLite as a
// BLOB. It follows the suite database's own layout of a NUMBER (an exponent
// byte biased by the sign, then digits in base 100, each shifted off zero, a
// negative value's complemented and ended by 102), after a tag byte of ours,
// so that SQLite's byte comparison of two such BLOBs orders them as numbers.

#include "decimal/Decimal.h"

#include "Magnitude.h"

namespace decimal {

using detail::Magnitude;

namespace {

constexpr unsigned char kTag = 0xD5;
constexpr unsigned char kZero = 0x80;
constexpr int kPositiveBias = 193;  // exponent byte: 193 + base-100 place of the leading digit
constexpr int kNegativeBias = 62;   // 62 - that place
constexpr unsigned char kNegativeEnd = 102;

// The base-100 place of the decimal place `power` (floor of power / 2).
int pairOf(int power)
{
    return power >= 0 ? power / 2 : -((1 - power) / 2);
}

unsigned char byteAt(std::string_view bytes, std::size_t i)
{
    return static_cast<unsigned char>(bytes[i]);
}

} // namespace

std::string Decimal::toBytes() const
{
    std::string out(1, static_cast<char>(kTag));
    if (isZero()) {
        out += static_cast<char>(kZero);
        return out;
    }
    const std::string digits = coefficient().toDigits();
    const int top = topPower();
    const int topPair = pairOf(top);
    out += static_cast<char>(negative_ ? kNegativeBias - topPair : kPositiveBias + topPair);
    auto digitAt = [&](int power) {
        const int index = top - power;
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] - '0' : 0;
    };
    for (int pair = topPair; pair >= pairOf(exponent_); --pair) {
        const int value = 10 * digitAt(2 * pair + 1) + digitAt(2 * pair);
        out += static_cast<char>(negative_ ? 101 - value : value + 1);
    }
    if (negative_ && out.size() < kMaxBytes)
        out += static_cast<char>(kNegativeEnd);
    return out;
}

std::optional<Decimal> Decimal::fromBytes(std::string_view bytes)
{
    if (bytes.size() < 2 || bytes.size() > kMaxBytes || byteAt(bytes, 0) != kTag)
        return std::nullopt;
    const int exponentByte = byteAt(bytes, 1);
    if (bytes.size() == 2)
        return exponentByte == kZero ? std::optional<Decimal>(Decimal()) : std::nullopt;
    const bool negative = exponentByte < kZero;
    std::string_view pairs = bytes.substr(2);
    if (negative && byteAt(pairs, pairs.size() - 1) == kNegativeEnd)
        pairs.remove_suffix(1);
    std::string digits;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int value = negative ? 101 - byteAt(pairs, i) : byteAt(pairs, i) - 1;
        if (value < 0 || value > 99)
            return std::nullopt;
        digits += static_cast<char>('0' + value / 10);
        digits += static_cast<char>('0' + value % 10);
    }
    const int topPair = negative ? kNegativeBias - exponentByte : exponentByte - kPositiveBias;
    const int lowestPair = topPair - static_cast<int>(pairs.size()) + 1;
    const Decimal d = finish(negative, Magnitude::fromDigits(digits.data(), static_cast<int>(digits.size())), 2 * lowestPair);
    // Only the one form a value has: no zero pair at either end, the marker
    // where a negative value needs it.
    if (d.toBytes() != bytes)
        return std::nullopt;
    return d;
}

} // namespace decimal
