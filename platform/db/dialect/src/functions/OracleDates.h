#pragma once
// Oracle's rules for dates: the calendar of DATE, TRUNC and ROUND to a
// format, TO_CHAR and TO_DATE with format models, month arithmetic,
// on the stand-in's representation: numbers are doubles (or 64-bit integers),
// dates are Julian day numbers (julianday(), days with the time of day as the
// fraction).
//
// Used both by the adapter's fold pass and by the SQL functions of
// Functions.cpp, which the loadable extensions also carry, so nothing here
// depends on the rest of the engine. Failures are reported as an Oracle
// message in `error`, never thrown.
#include <string>
#include <string_view>

namespace dbaccess::dialect::oracle {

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

} // namespace dbaccess::dialect::oracle
