#pragma once
// Test failures show a decimal as its text.

#include "decimal/Decimal.h"

#include <ostream>

namespace decimal {

inline void PrintTo(const Decimal& d, std::ostream* out)
{
    *out << d.toText();
}

} // namespace decimal
