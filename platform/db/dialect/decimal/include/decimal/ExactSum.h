#pragma once
// SUM over NUMBER values, exact, at the cost of an integer addition per value
// in the common case: a stored double of at most 9 decimals (every weight of
// the plant) and a stored integer are added as whole billionths in 128 bits;
// any other value is added as a Decimal beside them. The two parts meet only
// in value(). Taking a value away again (a window frame that slides) is as
// exact as adding it.

#include "decimal/Decimal.h"

#include <cstdint>

namespace decimal {

class ExactSum {
public:
    void add(double v)
    {
        std::int64_t billionths = 0;
        if (toFixedPoint(v, billionths))
            addFixed(billionths);
        else
            addDecimal(Decimal::fromDouble(v));
        ++count_;
    }
    void add(std::int64_t v)
    {
        addFixed(static_cast<Int128>(v) * kBillion);
        ++count_;
    }
    void add(const Decimal& v)
    {
        addDecimal(v);
        ++count_;
    }
    void subtract(double v);
    void subtract(std::int64_t v);
    void subtract(const Decimal& v);

    // Values added and not taken away.
    std::int64_t count() const { return count_; }
    Decimal value() const;

private:
    static constexpr std::int64_t kBillion = 1'000'000'000;

    void addFixed(Int128 billionths)
    {
        // 2^127 billionths are far beyond any plant's figures; past them the
        // sum goes on in the decimal part.
        // (The builtin leaves the wrapped sum behind: it goes to a copy.)
        Int128 sum = 0;
        if (__builtin_add_overflow(fixed_, billionths, &sum))
            addDecimal(Decimal::fromScaled(billionths, kFixedScale));
        else
            fixed_ = sum;
    }
    void addDecimal(const Decimal& v)
    {
        rest_ += v;
        hasRest_ = true;
    }

    Int128 fixed_ = 0;  // in billionths
    Decimal rest_;
    bool hasRest_ = false;
    std::int64_t count_ = 0;
};

} // namespace decimal
