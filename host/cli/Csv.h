#pragma once
// Rows as CSV (RFC 4180 quoting, LF line ends) the way the tool prints them:
// numbers with "." and no grouping, dates as YYYY-MM-DD or
// YYYY-MM-DD HH:MM:SS when they have a time, NULL as an empty field, blobs as
// 0x and hexadecimal digits.

#include "dbaccess/Connection.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace est024::cli {

// One field, quoted only when it holds a comma, a double quote or a line break.
std::string csvField(std::string_view text);

// One value as the tool prints it, quoted as needed.
std::string csvValue(const dbaccess::Value& value);

// The header of column names, then one line per row.
void writeCsv(const dbaccess::ResultSet& result, std::ostream& out);

} // namespace est024::cli
