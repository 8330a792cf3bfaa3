/*
 * Converts the module's Value between its kinds and maps day counts to and from calendar dates and
 * text. A Value is a variant of NULL, integer, float, text, date-time and blob; each asX accessor
 * switches on the variant's index and converts, throwing Oracle-style errors where no conversion
 * exists. Dates count days from 1899-12-30 with the time of day as a fraction; toDateTime and
 * toCivil pass through days counted from 1970-01-01. Numbers are parsed and printed with
 * std::from_chars and std::to_chars, so the C locale never changes the decimal separator.
 */
#include "dbaccess/Value.h"

#include "dbaccess/Error.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dbaccess {

const char* fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Unknown: return "unknown";
    case FieldType::Float: return "float";
    case FieldType::Integer: return "integer";
    case FieldType::Text: return "text";
    case FieldType::DateTime: return "date-time";
    case FieldType::Blob: return "blob";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

FieldType Value::type() const
{
    // The cases follow the order of the variant's alternatives: NULL, integer, float, text,
    // date-time, blob.
    switch (data_.index()) {
    case 1: return FieldType::Integer;
    case 2: return FieldType::Float;
    case 3: return FieldType::Text;
    case 4: return FieldType::DateTime;
    case 5: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

namespace {

double parseNumber(const std::string& text)
{
    // Blanks around a number are accepted, as the suite's database does. The
    // decimal separator is always "." whatever the process's C locale says.
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    // Empty or all-blank text is not a number.
    if (begin == std::string::npos)
        throw Error("ORA-01722: invalid number");
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // std::from_chars refuses a leading '+', so it is skipped here; the check on r.ptr then
    // refuses anything after the number, such as "12abc".
    if (*first == '+')
        ++first;
    double v = 0;
    auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last)
        throw Error("ORA-01722: invalid number");
    return v;
}

} // namespace

double Value::asFloat() const
{
    switch (data_.index()) {
    // NULL reads as 0, and a date as its day count with the time as the fraction.
    case 0: return 0.0;
    case 1: return static_cast<double>(std::get<std::int64_t>(data_));
    case 2: return std::get<double>(data_);
    case 3: return parseNumber(std::get<std::string>(data_));
    case 4: return std::get<DateTime>(data_).days;
    default: throw Error("ORA-00932: inconsistent datatypes: expected NUMBER got BLOB");
    }
}

std::int64_t Value::asInteger() const
{
    switch (data_.index()) {
    case 0: return 0;
    case 1: return std::get<std::int64_t>(data_);
    default: {
        double v = asFloat();
        // Whole numbers read back as whole numbers even after a trip through a
        // floating-point sum (2.9999999999999996 is 3); others are truncated.
        double r = std::round(v);
        // Truncation is toward zero: 2.7 gives 2 and -2.7 gives -2.
        return static_cast<std::int64_t>(std::fabs(v - r) < 1e-9 ? r : std::trunc(v));
    }
    }
}

std::string Value::asText() const
{
    switch (data_.index()) {
    case 0: return {};
    case 1: return std::to_string(std::get<std::int64_t>(data_));
    case 2: return formatNumber(std::get<double>(data_));
    case 3: return std::get<std::string>(data_);
    case 4: return formatIsoDateTime(std::get<DateTime>(data_));
    default: {
        const Blob& b = std::get<Blob>(data_);
        // Blob bytes are copied as they stand, with no check of their encoding.
        return std::string(b.begin(), b.end());
    }
    }
}

DateTime Value::asDateTime() const
{
    switch (data_.index()) {
    // NULL reads as day 0, 1899-12-30 at midnight; numbers are taken as day counts.
    case 0: return DateTime{0.0};
    case 1: return DateTime{static_cast<double>(std::get<std::int64_t>(data_))};
    case 2: return DateTime{std::get<double>(data_)};
    case 3: {
        DateTime d;
        if (!parseIsoDateTime(std::get<std::string>(data_), d))
            throw Error("ORA-01861: literal does not match format string");
        return d;
    }
    case 4: return std::get<DateTime>(data_);
    default: throw Error("ORA-00932: inconsistent datatypes: expected DATE got BLOB");
    }
}

Blob Value::asBlob() const
{
    switch (data_.index()) {
    case 0: return {};
    case 5: return std::get<Blob>(data_);
    // Other kinds become the bytes of their text, so the integer 42 gives the two bytes "42".
    default: {
        std::string s = asText();
        return Blob(s.begin(), s.end());
    }
    }
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian calendar).
static long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the end of the year; an era is 400 years,
    // 146097 days. Traced for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
    // 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

static void civilFromDays(long long z, int& y, int& m, int& d)
{
    // The inverse of daysFromCivil: it shifts to the same March-based eras, recovers year of era,
    // day of year and month, and adds one to the year for January and February, which close the
    // shifted year.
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

// Day 0 of the module's calendar, 1899-12-30, counted from 1970-01-01.
static const long long kDayZeroFromEpoch = daysFromCivil(1899, 12, 30);

DateTime toDateTime(const CivilDateTime& c)
{
    // E.g. 1970-01-01 12:00 gives 0 + 25569 days and 43200000 ms, so 25569.5.
    long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) - kDayZeroFromEpoch;
    double ms = ((c.hour * 60.0 + c.minute) * 60.0 + c.second) * 1000.0 + c.millisecond;
    return DateTime{static_cast<double>(days) + ms / 86400000.0};
}

CivilDateTime toCivil(DateTime dt)
{
    // Round to the millisecond first so that 0.99999999 of a day does not
    // print as 23:59:59 of the wrong day.
    long long totalMs = std::llround(dt.days * 86400000.0);
    // Floor division, so a time before day 0 lands on the previous day: -1 ms gives day -1 and
    // 86399999 ms into it, 23:59:59.999.
    long long days = totalMs >= 0 ? totalMs / 86400000 : -((-totalMs + 86400000 - 1) / 86400000);
    long long msOfDay = totalMs - days * 86400000;
    CivilDateTime c;
    civilFromDays(days + kDayZeroFromEpoch, c.year, c.month, c.day);
    c.hour = static_cast<int>(msOfDay / 3600000);
    c.minute = static_cast<int>(msOfDay / 60000 % 60);
    c.second = static_cast<int>(msOfDay / 1000 % 60);
    c.millisecond = static_cast<int>(msOfDay % 1000);
    return c;
}

DateTime dateOnly(DateTime d)
{
    // Passing through the civil form first rounds the value to the millisecond, then sets it to
    // midnight.
    CivilDateTime c = toCivil(d);
    c.hour = c.minute = c.second = c.millisecond = 0;
    return toDateTime(c);
}

bool hasTimeOfDay(DateTime d)
{
    // Judged after rounding to the millisecond, so a residue below half a millisecond counts as no
    // time.
    CivilDateTime c = toCivil(d);
    return c.hour || c.minute || c.second || c.millisecond;
}

std::string formatNumber(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "~" : "-~";
    if (v == 0.0)
        return "0";
    // The shortest decimal that reads back as the double: the database's
    // NUMBERs arrive exact (585.57 - 344.13 - 233 - 8.44 is 0), so this is
    // the figure every other output shows too; nothing is rounded away here.
    // std::to_chars, not printf: the module runs inside a Qt application that
    // sets the C locale from the environment, and pt_BR would print "0,5".
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    if (s.find('e') != std::string::npos) {
        // Ordinary magnitudes print without exponent; extreme ones keep it.
        double a = std::fabs(v);
        // E.g. the shortest form "1e-05" becomes "0.00001", while 1e-07 keeps its exponent;
        // trailing zeros and a bare point are trimmed from the fixed form.
        if (a >= 1e-6 && a < 1e21) {
            r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
            s.assign(buf, r.ptr);
            if (s.find('.') != std::string::npos) {
                while (!s.empty() && s.back() == '0')
                    s.pop_back();
                if (!s.empty() && s.back() == '.')
                    s.pop_back();
            }
        }
    }
    if (s == "-0")
        s = "0";
    return s;
}

std::string formatIsoDateTime(DateTime d)
{
    CivilDateTime c = toCivil(d);
    char buf[40];
    // Milliseconds never print, yet a time of only milliseconds still selects the long form and
    // shows 00:00:00. E.g. 25569.5 prints "1970-01-01 12:00:00" and 25569 prints "1970-01-01".
    if (c.hour || c.minute || c.second || c.millisecond)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

static bool readInt(std::string_view s, std::size_t pos, std::size_t len, int& out)
{
    if (pos + len > s.size())
        return false;
    // Every char must be a digit, so a '-' that std::from_chars would accept is refused.
    for (std::size_t i = pos; i < pos + len; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc();
}

bool parseIsoDateTime(std::string_view text, DateTime& out)
{
    CivilDateTime c;
    // Accepts "YYYY-MM-DD", optionally followed by ' ' or 'T' and "HH:MM" or "HH:MM:SS" (16 or 19
    // chars in all); fractions of a second are refused. On failure out is left untouched.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return false;
    if (!readInt(text, 0, 4, c.year) || !readInt(text, 5, 2, c.month) || !readInt(text, 8, 2, c.day))
        return false;
    if (c.month < 1 || c.month > 12 || c.day < 1)
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap years: 2000-02-29 passes, 1900-02-29 fails.
    bool leap = (c.year % 4 == 0 && c.year % 100 != 0) || c.year % 400 == 0;
    int maxDay = kDays[c.month - 1] + (c.month == 2 && leap ? 1 : 0);
    if (c.day > maxDay)
        return false;
    if (text.size() > 10) {
        if (text[10] != ' ' && text[10] != 'T')
            return false;
        if (text.size() != 16 && text.size() != 19)
            return false;
        if (!readInt(text, 11, 2, c.hour) || text[13] != ':' || !readInt(text, 14, 2, c.minute))
            return false;
        if (text.size() == 19 && (text[16] != ':' || !readInt(text, 17, 2, c.second)))
            return false;
        if (c.hour > 23 || c.minute > 59 || c.second > 59)
            return false;
    }
    out = toDateTime(c);
    return true;
}

} // namespace dbaccess
