#include "decimal/ExactSum.h"

namespace decimal {

void ExactSum::subtract(double v)
{
    std::int64_t billionths = 0;
    if (toFixedPoint(v, billionths))
        addFixed(-static_cast<Int128>(billionths));
    else
        addDecimal(-Decimal::fromDouble(v));
    --count_;
}

void ExactSum::subtract(std::int64_t v)
{
    addFixed(-static_cast<Int128>(v) * kBillion);
    --count_;
}

void ExactSum::subtract(const Decimal& v)
{
    addDecimal(-v);
    --count_;
}

Decimal ExactSum::value() const
{
    const Decimal fixed = Decimal::fromScaled(fixed_, kFixedScale);
    return hasRest_ ? fixed + rest_ : fixed;
}

} // namespace decimal
