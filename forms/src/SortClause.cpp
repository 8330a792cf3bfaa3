/*
 * Rewrites a query's SQL lines so that they end in an ORDER BY on one column, and quotes the
 * column name as an identifier.
 */
#include "forms/SortClause.h"

namespace forms {

// Doubles embedded quotes: a"b becomes "a""b".
std::string quotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    quoted += '"';
    return quoted;
}

std::vector<std::string> sortedByColumn(std::vector<std::string> lines, std::string_view fieldName)
{
    std::size_t marker = lines.size();
    // Searches from the end, so the last marker wins. That marker line and everything after it are
    // dropped, then a fresh marker and clause are appended. Without a marker, the where marker is
    // added first.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].find(kOrderByMarker) != std::string::npos) {
            marker = i;
            break;
        }
    if (marker < lines.size())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(marker), lines.end());
    else
        lines.emplace_back(kWhereMarker);
    lines.emplace_back(kOrderByMarker);
    lines.push_back("ORDER BY " + quotedIdentifier(fieldName));
    return lines;
}

} // namespace forms
