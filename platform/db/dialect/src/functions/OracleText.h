#pragma once
// Oracle's conversions and rounding rules on the stand-in's representation:
// numbers are doubles (or 64-bit integers), dates are Julian day numbers
// (julianday(), days with the time of day as the fraction).
//
// Used both by the translator, to fold constant expressions, and by the SQL
// functions of Functions.cpp, which the loadable extension also carries, so
// nothing here depends on the rest of the engine. Failures are reported as an
// Oracle message in `error`, never thrown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dbaccess::dialect::oracle {

// ---- numbers --------------------------------------------------------------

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

// ---- dates ----------------------------------------------------------------

struct Civil {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Whether a Julian day number is a date Oracle can hold (years -4712 to 9999).
bool dateInRange(double julianDay);

// The date-time of a Julian day number, rounded to the whole second as Oracle's
// DATE holds it.
Civil civilOf(double julianDay);
double julianDayOf(const Civil& c);  // exact for whole seconds
bool validCivil(const Civil& c);
int daysInMonth(int year, int month);

// TRUNC(date): midnight of the day. A value a hair below midnight (binary noise
// of a stored midnight) counts as that midnight.
double truncDay(double julianDay);
// TRUNC(date, format) and ROUND(date, format) for the formats Oracle knows
// (DD, MM, YYYY, Q, HH24, MI, ...). false with error for an unknown format.
bool truncDate(double julianDay, std::string_view format, double& out, std::string& error);
bool roundDate(double julianDay, std::string_view format, double& out, std::string& error);

// TO_CHAR(date, format). An empty format means the session's date format,
// DD/MM/YYYY.
bool dateToText(double julianDay, std::string_view format, std::string& out, std::string& error);

// TO_DATE(text, format). An empty format means DD/MM/YYYY with an optional
// time HH24:MI:SS.
bool parseDate(std::string_view text, std::string_view format, double& out, std::string& error);

// ADD_MONTHS, MONTHS_BETWEEN, LAST_DAY as Oracle computes them.
double addMonths(double julianDay, double months);
double monthsBetween(double a, double b);
double lastDay(double julianDay);

// ---- text -----------------------------------------------------------------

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
