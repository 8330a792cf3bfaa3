#pragma once
// ODBC knows only positional parameter markers ("?"), one binding each.

#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::odbc {

// A statement with plain markers, and what is bound to each in order.
template <typename Source>
struct PositionalStatement {
    std::string sql;
    std::vector<Source> sources;  // sources[i] feeds the i-th "?"
};

// The suite's dialect: every :name (as the engine's scanner finds it, outside
// literals, quoted names and comments) becomes "?", bound to that name, so a
// name used twice is bound twice.
PositionalStatement<std::string> positionalFromNamed(std::string_view sql);

// SQLite SQL as the adapter prints it: every ?N becomes "?", bound to the Nth
// value (counting from 1); a bare "?" takes the number after the largest so
// far, as in SQLite.
PositionalStatement<int> positionalFromNumbered(std::string_view sql);

} // namespace dbaccess::odbc
