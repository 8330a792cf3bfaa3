// Oracle's rules for dates (OracleDates.h): the calendar of DATE, TRUNC and
// ROUND to a format, month arithmetic. Format models are in
// OracleDateFormats.cpp.

#include "OracleDates.h"

#include "OracleDetail.h"

#include <algorithm>
#include <cmath>

namespace dbaccess::dialect::oracle {

// Converts between Julian-day doubles and Civil fields and builds Oracle's date arithmetic on
// that. Each operation splits a date with civilOf, changes fields, and rebuilds the day with
// julianDayOf. addMonths and lastDay then add back the original time-of-day offset so no rounding
// touches it. TRUNC and ROUND match the trimmed, upper-cased format against fixed element names,
// and ROUND to hour or minute reuses TRUNC after adding half a unit.
bool dateInRange(double julianDay)
{
    // 4713-01-01 BC to 9999-12-31 23:59:59, the range of Oracle's DATE.
    return std::isfinite(julianDay) && julianDay >= 0.0 && julianDay < 5373484.5;
}

Civil civilOf(double julianDay)
{
    if (!std::isfinite(julianDay))
        julianDay = 0.0;
    // The clamp keeps the millisecond product within long long.
    julianDay = std::clamp(julianDay, -1.0e8, 1.0e8);
    const long long ms = static_cast<long long>(std::floor(julianDay * detail::kMsPerDay + 0.5));
    // Rounds to the millisecond, then to the nearest second through the +500, with floorDiv
    // flooring negative counts. Adding 43200 then moves the day boundary from noon to midnight, so
    // 2440587.5 gives jdn 2440588 with secOfDay 0, which is 1970-01-01 at 00:00:00.
    long long s = detail::floorDiv(ms + 500, 1000);
    s += 43200;  // Julian days start at noon; civil days at midnight.
    long long jdn = s / 86400;
    long long secOfDay = s % 86400;
    if (secOfDay < 0) {
        secOfDay += 86400;
        --jdn;
    }
    Civil c;
    detail::civilFromDays(jdn - detail::kJdnOfUnixEpoch, c.year, c.month, c.day);
    c.hour = static_cast<int>(secOfDay / 3600);
    c.minute = static_cast<int>(secOfDay / 60 % 60);
    c.second = static_cast<int>(secOfDay % 60);
    return c;
}

double julianDayOf(const Civil& c)
{
    const long long jdn = detail::daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + detail::kJdnOfUnixEpoch;
    // The inverse of civilOf in whole seconds: 1970-01-01 00:00:00 gives (2440588*86400 -
    // 43200)/86400 = 2440587.5.
    const long long seconds = jdn * 86400 - 43200 + c.hour * 3600LL + c.minute * 60LL + c.second;
    return static_cast<double>(seconds) / 86400.0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && detail::isLeap(year) ? 29 : days[month - 1];
}

bool validCivil(const Civil& c)
{
    return c.year >= -4712 && c.year <= 9999 && c.year != 0 && c.month >= 1 && c.month <= 12 && c.day >= 1
           && c.day <= daysInMonth(c.year, c.month) && c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60
           && c.second >= 0 && c.second < 60;
}

double truncDay(double julianDay)
{
    // Adding half a day turns the noon-based count into a midnight-based one. kHalfMsInDays lets a
    // value just under midnight floor to that midnight, and noon at 2440588.0 floors to 2440587.5.
    return std::floor(julianDay + 0.5 + detail::kHalfMsInDays) - 0.5;
}

bool truncDate(double julianDay, std::string_view format, double& out, std::string& error)
{
    const std::string f = asciiUpper(detail::trimSpaces(format));
    Civil c = civilOf(julianDay);
    c.hour = c.minute = c.second = 0;
    if (f == "DD" || f == "DDD" || f == "J") {
        out = julianDayOf(c);
    } else if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        c.day = 1;
        out = julianDayOf(c);
    } else if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" || f == "SYEAR"
               || f == "RRRR" || f == "RR") {
        c.day = 1;
        c.month = 1;
        out = julianDayOf(c);
    } else if (f == "Q") {
        c.day = 1;
        c.month = (c.month - 1) / 3 * 3 + 1;
        out = julianDayOf(c);
    } else if (f == "HH" || f == "HH12" || f == "HH24") {
        Civil t = civilOf(julianDay);
        t.minute = t.second = 0;
        out = julianDayOf(t);
    } else if (f == "MI") {
        Civil t = civilOf(julianDay);
        t.second = 0;
        out = julianDayOf(t);
    } else if (f == "D" || f == "DY" || f == "DAY") {
        // Goes back to the week's Sunday, because dayOfWeek counts 1 from Sunday; IW below goes
        // back to Monday, counted from 0 by (days+3)%7.
        out = julianDayOf(c) - (detail::dayOfWeek(c) - 1);
    } else if (f == "IW") {
        long long days = detail::daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
        long long wd = (days + 3) % 7;
        if (wd < 0)
            wd += 7;
        out = julianDayOf(c) - static_cast<double>(wd);
    } else {
        error = "ORA-01821: date format not recognized";
        return false;
    }
    return true;
}

bool roundDate(double julianDay, std::string_view format, double& out, std::string& error)
{
    const std::string f = asciiUpper(detail::trimSpaces(format));
    Civil c = civilOf(julianDay);
    if (f == "DD" || f == "DDD" || f == "J") {
        // Half a day forward, then truncated, so from noon on the date rounds to the next
        // midnight.
        out = truncDay(julianDay + 0.5);
        return true;
    }
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        Civil r = c;
        r.hour = r.minute = r.second = 0;
        r.day = 1;
        // Day 16 or later rounds up to the first of the next month; December rolls into January of
        // the next year.
        if (c.day >= 16) {
            r.month = c.month == 12 ? 1 : c.month + 1;
            r.year = c.month == 12 ? c.year + 1 : c.year;
        }
        out = julianDayOf(r);
        return true;
    }
    if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" || f == "SYEAR") {
        // July or later rounds up to the next first of January.
        Civil r{c.month >= 7 ? c.year + 1 : c.year, 1, 1, 0, 0, 0};
        out = julianDayOf(r);
        return true;
    }
    // Half an hour (1/48 day), or below it half a minute (1/2880 day), forward, then truncated.
    if (f == "HH" || f == "HH12" || f == "HH24")
        return truncDate(julianDay + 1.0 / 48.0, "HH24", out, error);
    if (f == "MI")
        return truncDate(julianDay + 1.0 / 2880.0, "MI", out, error);
    if (f == "Q") {
        const int firstMonth = (c.month - 1) / 3 * 3 + 1;
        // Rounds up from day 16 of the quarter's second month or on any day of its third. Month 5,
        // day 16 gives month 7; in the last quarter 10+3 = 13 wraps to January of the next year.
        const bool up = c.month > firstMonth + 1 || (c.month == firstMonth + 1 && c.day >= 16);
        Civil r{c.year, firstMonth, 1, 0, 0, 0};
        if (up) {
            r.month = firstMonth + 3;
            if (r.month > 12) {
                r.month -= 12;
                ++r.year;
            }
        }
        out = julianDayOf(r);
        return true;
    }
    error = "ORA-01821: date format not recognized";
    return false;
}

double addMonths(double julianDay, double months)
{
    const Civil c = civilOf(julianDay);
    // Fractional months are cut toward zero: 1.9 adds 1 and -1.9 subtracts 1.
    const long long n = detail::truncToInteger(months);
    long long total = static_cast<long long>(c.year) * 12 + (c.month - 1) + n;
    Civil r = c;
    // Floor division of the month count, so a total of -1 gives year -1, month 12, not year 0.
    r.year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    r.month = static_cast<int>(total - static_cast<long long>(r.year) * 12) + 1;
    const int last = daysInMonth(r.year, r.month);
    // A month's last day maps to the target's last day, and a day the target lacks falls back to
    // its last. So day 31 of January plus one is February's last day, and day 28 of a 28-day
    // February plus one is March 31.
    if (c.day == daysInMonth(c.year, c.month) || c.day > last)
        r.day = last;
    // Keep the time of day exactly as it was.
    const double dayStart = julianDayOf(Civil{c.year, c.month, c.day, 0, 0, 0});
    return julianDayOf(Civil{r.year, r.month, r.day, 0, 0, 0}) + (julianDay - dayStart);
}

double monthsBetween(double a, double b)
{
    const Civil x = civilOf(a);
    const Civil y = civilOf(b);
    const double months = (x.year - y.year) * 12.0 + (x.month - y.month);
    const bool xLast = x.day == daysInMonth(x.year, x.month);
    const bool yLast = y.day == daysInMonth(y.year, y.month);
    // The same day of month, or both on a last day, gives whole months. Otherwise the day
    // difference, with time of day, counts against a 31-day month: day 15 against day 1 of the
    // same month, both at midnight, gives 14/31.
    if (x.day == y.day || (xLast && yLast))
        return months;
    const double xs = x.day + (x.hour * 3600 + x.minute * 60 + x.second) / 86400.0;
    const double ys = y.day + (y.hour * 3600 + y.minute * 60 + y.second) / 86400.0;
    return months + (xs - ys) / 31.0;
}

double lastDay(double julianDay)
{
    const Civil c = civilOf(julianDay);
    const double dayStart = julianDayOf(Civil{c.year, c.month, c.day, 0, 0, 0});
    // Keeps the time of day, as addMonths does.
    return julianDayOf(Civil{c.year, c.month, daysInMonth(c.year, c.month), 0, 0, 0}) + (julianDay - dayStart);
}

} // namespace dbaccess::dialect::oracle
