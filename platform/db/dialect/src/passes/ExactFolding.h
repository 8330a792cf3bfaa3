#pragma once
// Constants folded as the suite database computes them: in exact decimals
// (decimal::Decimal), so that a folded 100 * (1 - 199.99 / 200) is 0.005 as
// the exact functions would give it at run time, not 0.00499999999999989.

#include "tree/BoundTree.h"

#include "decimal/Decimal.h"

#include <cmath>
#include <optional>

namespace dbaccess::dialect {

// A known number as the decimal it stands for.
inline decimal::Decimal exactOf(const KnownValue& v)
{
    return v.integral ? decimal::Decimal::fromInteger(v.integer) : decimal::Decimal::fromDouble(v.number);
}

// The literal that carries an exact result, when one does; nullopt leaves the
// expression to run time, where the exact functions keep every digit.
inline std::optional<KnownValue> literalOf(const decimal::Decimal& d)
{
    if (const auto whole = d.toInteger(); whole && std::llabs(*whole) < 9'000'000'000'000'000LL)
        return KnownValue::ofInteger(*whole);
    if (const auto exact = d.exactDouble())
        return KnownValue::ofNumber(*exact);
    return std::nullopt;
}

} // namespace dbaccess::dialect
