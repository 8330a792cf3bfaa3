#pragma once
// What Oracle's rules for numbers, dates and text share: the civil calendar,
// digits and blanks. Private to the SQL functions and the fold pass.

#include "OracleDates.h"

#include "dbaccess/AsciiText.h"

#include <cmath>
#include <string>
#include <string_view>

namespace dbaccess::dialect::oracle::detail {

// Milliseconds of one day; half a millisecond in days is the tolerance under
// which a stored value counts as the next whole unit (binary noise).
inline constexpr double kMsPerDay = 86400000.0;
inline constexpr double kHalfMsInDays = 0.5 / kMsPerDay;

// Julian day number (the civil day that starts at JD N-0.5) of 1970-01-01.
inline constexpr long long kJdnOfUnixEpoch = 2440588;

inline long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

inline void civilFromDays(long long z, int& y, int& m, int& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

inline bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Day of the week, 1 = Sunday (the territory's first day) to 7 = Saturday.
inline int dayOfWeek(const Civil& c)
{
    const long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    // 1970-01-01 was a Thursday (5).
    long long w = (days + 4) % 7;
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

inline int dayOfYear(const Civil& c)
{
    return static_cast<int>(daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day))
                            - daysFromCivil(c.year, 1, 1))
           + 1;
}

// ISO 8601 week number.
inline int isoWeek(const Civil& c, int* isoYear = nullptr)
{
    const long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    long long wd = (days + 3) % 7;  // Monday = 0
    if (wd < 0)
        wd += 7;
    const long long thursday = days - wd + 3;
    int ty, tm, td;
    civilFromDays(thursday, ty, tm, td);
    if (isoYear)
        *isoYear = ty;
    return static_cast<int>((thursday - daysFromCivil(ty, 1, 1)) / 7) + 1;
}

inline std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

inline std::string padNumber(long long v, int width, bool fill)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (fill)
        while (static_cast<int>(s.size()) < width)
            s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

// A number or date text without the white space around it. Unlike
// trimBlanks (AsciiText.h), line breaks go too: a value read from a text
// field or a file converts as the same figure with its line end.
inline std::string trimSpaces(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

inline long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

inline long long truncToInteger(double v)
{
    if (v >= 9.2e18)
        return 9200000000000000000LL;
    if (v <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(std::trunc(v));
}

// Whether the format element `name` starts at `pos` of a format model,
// letter case aside.
inline bool elementAt(std::string_view format, std::size_t pos, std::string_view name)
{
    return pos <= format.size() && startsWithIgnoringCase(format.substr(pos), name);
}

} // namespace dbaccess::dialect::oracle::detail
