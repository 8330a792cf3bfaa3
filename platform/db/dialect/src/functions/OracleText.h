#pragma once
// Oracle's rules for text: letter case of accented letters, SUBSTR, INSTR,
// LPAD and RPAD, counted in characters of UTF-8 text,
// on the stand-in's representation: numbers are doubles (or 64-bit integers),
// dates are Julian day numbers (julianday(), days with the time of day as the
// fraction).
//
// Used both by the adapter's fold pass and by the SQL functions of
// Functions.cpp, which the loadable extensions also carry, so nothing here
// depends on the rest of the engine. Failures are reported as an Oracle
// message in `error`, never thrown.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dbaccess::dialect::oracle {

// UPPER, LOWER and INITCAP over UTF-8 text, accented Latin letters included.
std::string upper(std::string_view text);
std::string lower(std::string_view text);
std::string initcap(std::string_view text);

// Number of characters of UTF-8 text, and the byte offset of character `index`
// (0-based; the text's size when past the end).
std::size_t characterCount(std::string_view text);
std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index);

// SUBSTR with Oracle's positions: 0 counts as 1, negative counts from the end.
// nullopt where Oracle gives NULL (empty result included).
std::optional<std::string> substr(std::string_view text, double position, std::optional<double> length);

// INSTR(text, search, position, occurrence); 0 when not found.
long long instr(std::string_view text, std::string_view search, double position, double occurrence, std::string& error);

// LPAD and RPAD to `length` characters; nullopt where Oracle gives NULL.
std::optional<std::string> pad(std::string_view text, double length, std::string_view padding, bool left);

} // namespace dbaccess::dialect::oracle
