#pragma once
// An unsigned whole number of up to 144 decimal digits, in base 10^9 limbs:
// the working form of a decimal's digits while it is added, multiplied,
// divided or rounded. Base 10^9 keeps decimal rounding a matter of whole limbs
// and of one small division, and a limb product fits in 64 bits.
//
// The capacity covers the widest operand the arithmetic builds: a 40-digit
// dividend scaled by 10^82 for a 42-digit quotient (123 digits).

#include "decimal/Decimal.h"

#include <array>
#include <cstdint>
#include <string>

namespace decimal::detail {

inline constexpr std::uint32_t kLimbBase = 1'000'000'000;
inline constexpr int kLimbDigits = 9;

class Magnitude {
public:
    static constexpr int kCapacity = 16;

    Magnitude() = default;
    static Magnitude fromU64(std::uint64_t v);
    static Magnitude fromU128(UInt128 v);
    // Decimal digits '0'..'9', most significant first; at most kCapacity * 9.
    static Magnitude fromDigits(const char* digits, int count);

    bool isZero() const { return size_ == 0; }
    int size() const { return size_; }
    std::uint32_t limb(int i) const { return limbs_[static_cast<std::size_t>(i)]; }
    void setLimbs(const std::uint32_t* limbs, int count);
    // Number of decimal digits (0 for zero).
    int digitCount() const;
    // The value when it is below 2^64.
    bool toU64(std::uint64_t& out) const;
    // The value when it is below 2^127.
    bool toU128(UInt128& out) const;
    std::string toDigits() const;  // "0" for zero

    // *= 10^k, k >= 0. The caller keeps the result within the capacity.
    void shiftUp(int k);
    // /= 10^k (truncating), k >= 0; returns the highest digit dropped (0..9),
    // which decides rounding half away from zero.
    int shiftDown(int k);
    // Removes trailing zero digits; returns how many.
    int stripTrailingZeros();
    void increment();

    Magnitude& operator+=(const Magnitude& other);
    // *this >= other.
    Magnitude& operator-=(const Magnitude& other);
    static Magnitude product(const Magnitude& a, const Magnitude& b);
    // Quotient of a / b (b not zero); `exact` tells whether the remainder is zero.
    static Magnitude quotient(const Magnitude& a, const Magnitude& b, bool& exact);

    friend int compare(const Magnitude& a, const Magnitude& b);

private:
    void trim();
    std::uint32_t divideSmall(std::uint32_t divisor);  // returns the remainder
    void multiplySmall(std::uint32_t factor);

    std::array<std::uint32_t, kCapacity + 1> limbs_{};  // one spare limb for the division's normalisation
    int size_ = 0;  // limbs in use; limbs_[size_ - 1] != 0
};

} // namespace decimal::detail
