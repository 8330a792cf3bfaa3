#pragma once
// Sorting a query by a column title: the suite's statement texts mark where
// clauses may be added with two comment lines.

#include <string>
#include <string_view>
#include <vector>

namespace forms {

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

// The statement lines sorted by fieldName: everything from the last line that
// holds the ORDER BY marker on is cut (or, without such a line, the WHERE
// marker is appended), then the ORDER BY marker and
//   ORDER BY "FIELD"
// are appended, a double quote inside the name doubled. The name keeps its
// letter case, so the database sees exactly that column.
std::vector<std::string> sortedByColumn(std::vector<std::string> lines, std::string_view fieldName);

// "name" with inner double quotes doubled.
std::string quotedIdentifier(std::string_view name);

} // namespace forms
