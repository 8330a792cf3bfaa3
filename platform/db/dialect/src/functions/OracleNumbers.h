#pragma once
// Oracle's rules for numbers: TO_CHAR, TO_NUMBER, ROUND, TRUNC and MOD,
// on the stand-in's representation: numbers are doubles (or 64-bit integers),
// dates are Julian day numbers (julianday(), days with the time of day as the
// fraction).
//
// Used both by the adapter's fold pass and by the SQL functions of
// Functions.cpp, which the loadable extensions also carry, so nothing here
// depends on the rest of the engine. Failures are reported as an Oracle
// message in `error`, never thrown.
#include <cstdint>
#include <string>
#include <string_view>

namespace dbaccess::dialect::oracle {

// TO_CHAR(number) without a format: no exponent for ordinary magnitudes, no
// leading zero before the decimal point (".5", "-.25"), at most 15 significant
// digits so that binary noise (0.1 + 0.2) does not show.
std::string numberToText(double v);
std::string integerToText(std::int64_t v);

// TO_CHAR(number, format) for the common format models (9 0 . , D G FM S MI $).
bool numberToText(double v, std::string_view format, std::string& out, std::string& error);

// Oracle's reading of a text as a number (TO_NUMBER, implicit conversion):
// blanks around, sign, digits, decimal point, exponent. false: ORA-01722.
bool parseNumber(std::string_view text, double& out);

// ROUND and TRUNC of a number on its decimal value (15 significant digits):
// ROUND(1.005, 2) = 1.01, ROUND(-2.5) = -3.
double roundNumber(double v, int places);
double truncNumber(double v, int places);

// MOD(m, n): m when n is 0, otherwise m - n * TRUNC(m / n).
double modNumber(double m, double n);

} // namespace dbaccess::dialect::oracle
