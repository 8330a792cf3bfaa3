#pragma once
// Oracle's built-in functions that the adapter translates: their names and
// how many arguments each takes.

#include "tree/BoundTree.h"

#include <cstddef>
#include <string_view>

namespace dbaccess::dialect {

struct BuiltinInfo {
    Builtin function = Builtin::None;
    const char* name = "";       // Oracle's name, upper case
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
};

// The built-in called `name` (upper case), or nullptr for any other name.
const BuiltinInfo* findBuiltin(std::string_view name);
const BuiltinInfo& builtinInfo(Builtin function);

// COUNT, SUM, AVG, MIN, MAX: aggregates, analytic with OVER.
bool isAggregate(Builtin f);
// ROW_NUMBER ... NTH_VALUE: analytic only.
bool isAnalyticOnly(Builtin f);

// Functions of Oracle the adapter refuses by name rather than calling them an
// unknown identifier.
bool isRefusedFunction(std::string_view name);

} // namespace dbaccess::dialect
