#include "OracleText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <vector>

namespace dbaccess::dialect::oracle {

namespace {

// Milliseconds of one day; half a millisecond in days is the tolerance under
// which a stored value counts as the next whole unit (binary noise).
constexpr double kMsPerDay = 86400000.0;
constexpr double kHalfMsInDays = 0.5 / kMsPerDay;

// Julian day number (the civil day that starts at JD N-0.5) of 1970-01-01.
constexpr long long kJdnOfUnixEpoch = 2440588;

long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d)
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

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Day of the week, 1 = Sunday (the territory's first day) to 7 = Saturday.
int dayOfWeek(const Civil& c)
{
    const long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
    // 1970-01-01 was a Thursday (5).
    long long w = (days + 4) % 7;
    if (w < 0)
        w += 7;
    return static_cast<int>(w) + 1;
}

int dayOfYear(const Civil& c)
{
    return static_cast<int>(daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day))
                            - daysFromCivil(c.year, 1, 1))
           + 1;
}

// ISO 8601 week number.
int isoWeek(const Civil& c, int* isoYear = nullptr)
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

std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string padNumber(long long v, int width, bool fill)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (fill)
        while (static_cast<int>(s.size()) < width)
            s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

char upperAsciiChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool startsWithCi(std::string_view s, std::size_t pos, std::string_view prefix)
{
    if (pos > s.size() || s.size() - pos < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upperAsciiChar(s[pos + i]) != prefix[i])
            return false;
    return true;
}

// Brazilian Portuguese names, the suite's date language.
constexpr std::array<const char*, 12> kMonths = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                                                 "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
constexpr std::array<const char*, 12> kMonthsShort = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                                      "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
constexpr std::array<const char*, 12> kMonthsShortEnglish = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                             "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 7> kDays = {"DOMINGO",     "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                                              "QUINTA-FEIRA", "SEXTA-FEIRA",  "SÁBADO"};
constexpr std::array<const char*, 7> kDaysShort = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Names follow the letter case of the format element: MONTH, Month, month.
std::string casedName(std::string_view name, std::string_view element)
{
    const bool firstUpper = !element.empty() && element[0] >= 'A' && element[0] <= 'Z';
    const bool secondUpper = element.size() > 1 && element[1] >= 'A' && element[1] <= 'Z';
    if (firstUpper && secondUpper)
        return std::string(name);
    std::string low = lower(name);
    if (firstUpper && !low.empty())
        low[0] = upperAsciiChar(low[0]);
    return low;
}

std::string padRight(std::string s, std::size_t chars)
{
    while (characterCount(s) < chars)
        s += ' ';
    return s;
}

std::size_t longestName(const char* const* names, std::size_t count)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < count; ++i)
        n = std::max(n, characterCount(names[i]));
    return n;
}

// Digits and decimal exponent of |v| with 15 significant digits: v = 0.d1d2... * 10^(exp+1).
void decimalDigits(double v, std::string& digits, int& exponent)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            digits += s[i];
    exponent = std::stoi(s.substr(e + 1));
}

double fromDigits(bool negative, const std::string& digits, int exponent)
{
    // value = d1.d2d3... * 10^exponent
    std::string s = negative ? "-" : "";
    s += digits.empty() ? "0" : digits.substr(0, 1);
    if (digits.size() > 1)
        s += "." + digits.substr(1);
    s += "e" + std::to_string(exponent);
    double out = 0;
    std::from_chars(s.data(), s.data() + s.size(), out);
    return out == 0.0 ? 0.0 : out;
}

// Keeps `keep` leading digits, rounding half away from zero when `round`.
double cutDigits(double v, int places, bool round)
{
    if (!std::isfinite(v) || v == 0.0)
        return v;
    std::string digits;
    int exponent = 0;
    decimalDigits(v, digits, exponent);
    const int keep = exponent + places + 1;
    if (keep >= static_cast<int>(digits.size()))
        return v;
    const bool negative = v < 0;
    if (keep < 0)
        return 0.0;
    const bool up = round && digits[static_cast<std::size_t>(keep)] >= '5';
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
            } else {
                ++kept[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    if (kept.empty())
        return 0.0;
    return fromDigits(negative, kept, exponent);
}

std::string trimSpaces(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

// UTF-8 decoding that passes malformed bytes through one by one.
struct CodePoint {
    char32_t value;
    std::size_t length;
    bool valid;
};

CodePoint decode(std::string_view s, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return {b0, 1, true};
    int n = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return {b0, 1, false};
    }
    if (i + static_cast<std::size_t>(n) > s.size())
        return {b0, 1, false};
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80)
            return {b0, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, static_cast<std::size_t>(n), true};
}

void encode(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t toUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 0x20;
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

char32_t toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) ? c : c + 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

bool isAlnumCp(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

template <typename F>
std::string mapText(std::string_view s, F f)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        CodePoint cp = decode(s, i);
        if (cp.valid)
            encode(f(cp.value), out);
        else
            out += s[i];
        i += cp.length;
    }
    return out;
}

long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

long long truncToInteger(double v)
{
    if (v >= 9.2e18)
        return 9200000000000000000LL;
    if (v <= -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(std::trunc(v));
}

} // namespace

// ---- numbers ---------------------------------------------------------------

std::string integerToText(std::int64_t v)
{
    return std::to_string(v);
}

std::string numberToText(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "~" : "-~";
    if (v == 0.0)
        return "0";
    // Whole numbers within the exact range of a double print in full.
    if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, r.ptr);
    }
    std::string digits;
    int exponent = 0;
    decimalDigits(v, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    if (exponent >= 40 || exponent < -40) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += twoDigits(std::abs(exponent));
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        std::string intPart = digits.substr(0, std::min(intDigits, digits.size()));
        while (intPart.size() < intDigits)
            intPart += '0';
        out += intPart;
        if (digits.size() > intDigits)
            out += "." + digits.substr(intDigits);
        return out;
    }
    out += ".";
    out += std::string(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
}

bool numberToText(double v, std::string_view format, std::string& out, std::string& error)
{
    // Parse the model: [FM] [S|$] digits with , G . D [MI|S]
    std::string f = std::string(format);
    for (char& c : f)
        c = upperAsciiChar(c);
    bool fill = true;
    std::size_t p = 0;
    if (f.compare(0, 2, "FM") == 0) {
        fill = false;
        p = 2;
    }
    bool leadingSign = false, trailingSign = false, trailingMinus = false, dollar = false;
    if (p < f.size() && f[p] == 'S') {
        leadingSign = true;
        ++p;
    }
    if (p < f.size() && f[p] == '$') {
        dollar = true;
        ++p;
    }
    std::string body;  // 9 0 , . only
    for (; p < f.size(); ++p) {
        const char c = f[p];
        if (c == '9' || c == '0' || c == ',' || c == '.')
            body += c;
        else if (c == 'G')
            body += ',';
        else if (c == 'D')
            body += '.';
        else if (c == 'S' && p + 1 == f.size())
            trailingSign = true;
        else if (c == 'M' && p + 2 == f.size() && f[p + 1] == 'I') {
            trailingMinus = true;
            ++p;
        } else {
            error = "ORA-01481: invalid number format model";
            return false;
        }
    }
    if (body.find('.') != body.rfind('.')) {
        error = "ORA-01481: invalid number format model";
        return false;
    }
    const std::size_t dot = body.find('.');
    const std::string intModel = body.substr(0, dot);
    const std::string fracModel = dot == std::string::npos ? "" : body.substr(dot + 1);
    int intSlots = 0;
    for (char c : intModel)
        intSlots += (c == '9' || c == '0');
    const int fracSlots = static_cast<int>(fracModel.size());
    if (fracModel.find(',') != std::string::npos) {
        error = "ORA-01481: invalid number format model";
        return false;
    }

    const double r = roundNumber(std::fabs(v), fracSlots);
    // Digits of the rounded value with exactly fracSlots decimals.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, fracSlots);
    if (res.ec != std::errc()) {
        error = "ORA-01481: invalid number format model";
        return false;
    }
    std::string fixed(buf, res.ptr);
    const std::size_t fixedDot = fixed.find('.');
    std::string intDigits = fixed.substr(0, fixedDot);
    const std::string fracDigits = fixedDot == std::string::npos ? "" : fixed.substr(fixedDot + 1);
    if (intDigits == "0")
        intDigits.clear();
    const bool negative = v < 0 && r != 0.0;
    if (static_cast<int>(intDigits.size()) > intSlots) {
        // Oracle fills the whole field with # when the number does not fit.
        const std::size_t width = intModel.size() + (dot == std::string::npos ? 0 : 1 + fracModel.size()) + 1
                                  + (dollar ? 1 : 0);
        out = std::string(width, '#');
        return true;
    }
    // Integer part right to left over the model.
    std::string intOut;
    int di = static_cast<int>(intDigits.size()) - 1;
    // Position of the first '0' from the left forces leading zeros from there.
    const std::size_t firstZero = intModel.find('0');
    for (int mi = static_cast<int>(intModel.size()) - 1; mi >= 0; --mi) {
        const char m = intModel[static_cast<std::size_t>(mi)];
        if (m == ',') {
            const bool digitsLeft = di >= 0 || (firstZero != std::string::npos && static_cast<std::size_t>(mi) > firstZero);
            intOut.insert(intOut.begin(), digitsLeft ? ',' : ' ');
            continue;
        }
        if (di >= 0) {
            intOut.insert(intOut.begin(), intDigits[static_cast<std::size_t>(di--)]);
        } else if (firstZero != std::string::npos && static_cast<std::size_t>(mi) >= firstZero) {
            intOut.insert(intOut.begin(), '0');
        } else {
            intOut.insert(intOut.begin(), ' ');
        }
    }
    // A model of only 9s shows a lone 0 before the point for values below 1.
    if (intDigits.empty() && !intModel.empty() && intOut.find_first_not_of(' ') == std::string::npos && fracSlots == 0)
        intOut.back() = '0';
    std::string result = intOut;
    if (dot != std::string::npos)
        result += "." + fracDigits;
    // Sign and currency sit right before the first digit.
    std::size_t firstNonBlank = result.find_first_not_of(' ');
    if (firstNonBlank == std::string::npos)
        firstNonBlank = result.size();
    std::string prefix = dollar ? "$" : "";
    if (leadingSign)
        prefix = (negative ? "-" : "+") + prefix;
    else if (!trailingSign && !trailingMinus)
        prefix = (negative ? "-" : " ") + prefix;
    result.insert(firstNonBlank, prefix);
    if (trailingSign)
        result += negative ? "-" : "+";
    else if (trailingMinus)
        result += negative ? "-" : " ";
    if (!fill) {
        result = trimSpaces(result);
        // FM also drops trailing zeros of the fraction that the model marks with 9.
        if (dot != std::string::npos) {
            std::size_t keep = result.size();
            std::size_t model = fracModel.size();
            const std::size_t pointPos = result.find('.');
            while (model > 0 && keep > pointPos + 1 && fracModel[model - 1] == '9' && result[keep - 1] == '0') {
                --keep;
                --model;
            }
            result.erase(keep);
        }
    }
    out = std::move(result);
    return true;
}

bool parseNumber(std::string_view text, double& out)
{
    const std::string s = trimSpaces(text);
    if (s.empty())
        return false;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != s.size())
        return false;
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), out);
    if (r.ec == std::errc::result_out_of_range)
        return false;
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

double roundNumber(double v, int places)
{
    return cutDigits(v, places, true);
}

double truncNumber(double v, int places)
{
    return cutDigits(v, places, false);
}

double modNumber(double m, double n)
{
    if (n == 0.0)
        return m;
    return std::fmod(m, n);
}

// ---- dates -----------------------------------------------------------------

bool dateInRange(double julianDay)
{
    // 4713-01-01 BC to 9999-12-31 23:59:59, the range of Oracle's DATE.
    return std::isfinite(julianDay) && julianDay >= 0.0 && julianDay < 5373484.5;
}

Civil civilOf(double julianDay)
{
    if (!std::isfinite(julianDay))
        julianDay = 0.0;
    julianDay = std::clamp(julianDay, -1.0e8, 1.0e8);
    const long long ms = static_cast<long long>(std::floor(julianDay * kMsPerDay + 0.5));
    long long s = floorDiv(ms + 500, 1000);
    s += 43200;  // Julian days start at noon; civil days at midnight.
    long long jdn = s / 86400;
    long long secOfDay = s % 86400;
    if (secOfDay < 0) {
        secOfDay += 86400;
        --jdn;
    }
    Civil c;
    civilFromDays(jdn - kJdnOfUnixEpoch, c.year, c.month, c.day);
    c.hour = static_cast<int>(secOfDay / 3600);
    c.minute = static_cast<int>(secOfDay / 60 % 60);
    c.second = static_cast<int>(secOfDay % 60);
    return c;
}

double julianDayOf(const Civil& c)
{
    const long long jdn = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kJdnOfUnixEpoch;
    const long long seconds = jdn * 86400 - 43200 + c.hour * 3600LL + c.minute * 60LL + c.second;
    return static_cast<double>(seconds) / 86400.0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

bool validCivil(const Civil& c)
{
    return c.year >= -4712 && c.year <= 9999 && c.year != 0 && c.month >= 1 && c.month <= 12 && c.day >= 1
           && c.day <= daysInMonth(c.year, c.month) && c.hour >= 0 && c.hour < 24 && c.minute >= 0 && c.minute < 60
           && c.second >= 0 && c.second < 60;
}

double truncDay(double julianDay)
{
    return std::floor(julianDay + 0.5 + kHalfMsInDays) - 0.5;
}

bool truncDate(double julianDay, std::string_view format, double& out, std::string& error)
{
    std::string f = trimSpaces(format);
    for (char& ch : f)
        ch = upperAsciiChar(ch);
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
        out = julianDayOf(c) - (dayOfWeek(c) - 1);
    } else if (f == "IW") {
        long long days = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day));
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
    std::string f = trimSpaces(format);
    for (char& ch : f)
        ch = upperAsciiChar(ch);
    Civil c = civilOf(julianDay);
    if (f == "DD" || f == "DDD" || f == "J") {
        out = truncDay(julianDay + 0.5);
        return true;
    }
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") {
        Civil r = c;
        r.hour = r.minute = r.second = 0;
        r.day = 1;
        if (c.day >= 16) {
            r.month = c.month == 12 ? 1 : c.month + 1;
            r.year = c.month == 12 ? c.year + 1 : c.year;
        }
        out = julianDayOf(r);
        return true;
    }
    if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" || f == "SYEAR") {
        Civil r{c.month >= 7 ? c.year + 1 : c.year, 1, 1, 0, 0, 0};
        out = julianDayOf(r);
        return true;
    }
    if (f == "HH" || f == "HH12" || f == "HH24")
        return truncDate(julianDay + 1.0 / 48.0, "HH24", out, error);
    if (f == "MI")
        return truncDate(julianDay + 1.0 / 2880.0, "MI", out, error);
    if (f == "Q") {
        const int firstMonth = (c.month - 1) / 3 * 3 + 1;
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

bool dateToText(double julianDay, std::string_view format, std::string& out, std::string& error)
{
    if (format.empty())
        format = "DD/MM/YYYY";
    const Civil c = civilOf(julianDay);
    out.clear();
    bool fill = true;
    std::size_t i = 0;
    const std::string_view f = format;
    auto element = [&](std::string_view name) {
        if (!startsWithCi(f, i, name))
            return false;
        return true;
    };
    while (i < f.size()) {
        const char ch = f[i];
        if (ch == '"') {
            const std::size_t close = f.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "ORA-01821: date format not recognized";
                return false;
            }
            out += f.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (ch == '-' || ch == '/' || ch == ',' || ch == '.' || ch == ';' || ch == ':' || ch == ' ') {
            out += ch;
            ++i;
            continue;
        }
        const std::string_view rest = f.substr(i);
        auto take = [&](std::size_t n) {
            std::string_view e = f.substr(i, n);
            i += n;
            return e;
        };
        if (element("FM")) {
            fill = !fill;
            i += 2;
        } else if (element("SYYYY") || element("YYYY") || element("RRRR")) {
            const std::size_t n = element("SYYYY") ? 5 : 4;
            take(n);
            out += padNumber(c.year, 4, fill);
        } else if (element("YYY")) {
            take(3);
            out += padNumber(std::abs(c.year) % 1000, 3, fill);
        } else if (element("YY") || element("RR")) {
            take(2);
            out += padNumber(std::abs(c.year) % 100, 2, fill);
        } else if (element("YEAR")) {
            error = "unsupported construct: date format element YEAR";
            return false;
        } else if (element("Y")) {
            take(1);
            out += std::to_string(std::abs(c.year) % 10);
        } else if (element("MONTH")) {
            std::string_view e = take(5);
            std::string name = casedName(kMonths[static_cast<std::size_t>(c.month - 1)], e);
            out += fill ? padRight(name, longestName(kMonths.data(), kMonths.size())) : name;
        } else if (element("MON")) {
            std::string_view e = take(3);
            out += casedName(kMonthsShort[static_cast<std::size_t>(c.month - 1)], e);
        } else if (element("MM")) {
            take(2);
            out += padNumber(c.month, 2, fill);
        } else if (element("DDD")) {
            take(3);
            out += padNumber(dayOfYear(c), 3, fill);
        } else if (element("DD")) {
            take(2);
            out += padNumber(c.day, 2, fill);
        } else if (element("DAY")) {
            std::string_view e = take(3);
            std::string name = casedName(kDays[static_cast<std::size_t>(dayOfWeek(c) - 1)], e);
            out += fill ? padRight(name, longestName(kDays.data(), kDays.size())) : name;
        } else if (element("DY")) {
            std::string_view e = take(2);
            out += casedName(kDaysShort[static_cast<std::size_t>(dayOfWeek(c) - 1)], e);
        } else if (element("D")) {
            take(1);
            out += std::to_string(dayOfWeek(c));
        } else if (element("HH24")) {
            take(4);
            out += padNumber(c.hour, 2, fill);
        } else if (element("HH12") || element("HH")) {
            take(element("HH12") ? 4 : 2);
            const int h = c.hour % 12 == 0 ? 12 : c.hour % 12;
            out += padNumber(h, 2, fill);
        } else if (element("MI")) {
            take(2);
            out += padNumber(c.minute, 2, fill);
        } else if (element("SSSSS")) {
            take(5);
            out += padNumber(c.hour * 3600 + c.minute * 60 + c.second, 5, fill);
        } else if (element("SS")) {
            take(2);
            out += padNumber(c.second, 2, fill);
        } else if (element("A.M.") || element("P.M.")) {
            std::string_view e = take(4);
            const bool lowerCase = e[0] >= 'a';
            std::string m = c.hour < 12 ? "A.M." : "P.M.";
            out += lowerCase ? lower(m) : m;
        } else if (element("AM") || element("PM")) {
            std::string_view e = take(2);
            const bool lowerCase = e[0] >= 'a';
            std::string m = c.hour < 12 ? "AM" : "PM";
            out += lowerCase ? lower(m) : m;
        } else if (element("J")) {
            take(1);
            const long long jdn = daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) + kJdnOfUnixEpoch;
            out += padNumber(jdn, 7, fill);
        } else if (element("Q")) {
            take(1);
            out += std::to_string((c.month - 1) / 3 + 1);
        } else if (element("IW")) {
            take(2);
            out += padNumber(isoWeek(c), 2, fill);
        } else if (element("IYYY")) {
            take(4);
            int y = 0;
            isoWeek(c, &y);
            out += padNumber(y, 4, fill);
        } else if (element("WW")) {
            take(2);
            out += padNumber((dayOfYear(c) - 1) / 7 + 1, 2, fill);
        } else if (element("W")) {
            take(1);
            out += std::to_string((c.day - 1) / 7 + 1);
        } else {
            (void)rest;
            error = "ORA-01821: date format not recognized";
            return false;
        }
    }
    return true;
}

bool parseDate(std::string_view text, std::string_view format, double& out, std::string& error)
{
    const bool defaultFormat = format.empty();
    if (defaultFormat)
        format = "DD/MM/YYYY HH24:MI:SS";
    const std::string s = trimSpaces(text);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Civil c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = 1;
    bool pm = false, meridian = false;
    bool hour12 = false;
    std::size_t i = 0;  // in the format
    std::size_t p = 0;  // in the text
    const std::string_view f = format;
    auto readNumber = [&](int maxDigits, int& value) {
        bool negative = false;
        if (p < s.size() && (s[p] == '-' || s[p] == '+') && maxDigits >= 4) {
            negative = s[p] == '-';
            ++p;
        }
        int n = 0;
        int v = 0;
        while (p < s.size() && n < maxDigits && s[p] >= '0' && s[p] <= '9') {
            v = v * 10 + (s[p] - '0');
            ++p;
            ++n;
        }
        if (n == 0) {
            error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return false;
        }
        value = negative ? -v : v;
        return true;
    };
    auto element = [&](std::string_view name) { return startsWithCi(f, i, name); };
    while (i < f.size()) {
        const char ch = f[i];
        if (p >= s.size()) {
            // Oracle accepts text shorter than its format: the rest keeps its default.
            break;
        }
        if (ch == '"') {
            const std::size_t close = f.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "ORA-01821: date format not recognized";
                return false;
            }
            const std::string_view lit = f.substr(i + 1, close - i - 1);
            if (s.compare(p, lit.size(), lit) != 0) {
                error = "ORA-01861: literal does not match format string";
                return false;
            }
            p += lit.size();
            i = close + 1;
            continue;
        }
        if (ch == '-' || ch == '/' || ch == ',' || ch == '.' || ch == ';' || ch == ':' || ch == ' ') {
            // Any punctuation of the text matches any punctuation of the format.
            ++i;
            if (p < s.size() && std::string_view("-/,.;: ").find(s[p]) != std::string_view::npos) {
                ++p;
                while (ch == ' ' && p < s.size() && s[p] == ' ')
                    ++p;
            }
            continue;
        }
        int v = 0;
        if (element("FM") || element("FX")) {
            i += 2;
        } else if (element("SYYYY") || element("YYYY") || element("RRRR")) {
            i += element("SYYYY") ? 5 : 4;
            if (!readNumber(4, v))
                return false;
            c.year = v;
        } else if (element("YY") || element("RR")) {
            const bool rr = element("RR");
            i += 2;
            const std::size_t start = p;
            if (!readNumber(rr ? 4 : 2, v))
                return false;
            if (p - start <= 2) {
                const int century = (local.tm_year + 1900) / 100 * 100;
                if (rr) {
                    const int current = (local.tm_year + 1900) % 100;
                    int year = century + v;
                    if (v >= 50 && current < 50)
                        year -= 100;
                    else if (v < 50 && current >= 50)
                        year += 100;
                    c.year = year;
                } else {
                    c.year = century + v;
                }
            } else {
                c.year = v;
            }
        } else if (element("MONTH") || element("MON")) {
            i += element("MONTH") ? 5 : 3;
            bool found = false;
            for (int m = 0; m < 12 && !found; ++m) {
                for (const char* name : {kMonths[static_cast<std::size_t>(m)], kMonthsShort[static_cast<std::size_t>(m)],
                                         kMonthsShortEnglish[static_cast<std::size_t>(m)]}) {
                    const std::string n = name;
                    if (upper(std::string_view(s).substr(p, n.size())) == n) {
                        c.month = m + 1;
                        p += n.size();
                        found = true;
                        break;
                    }
                }
            }
            if (!found) {
                error = "ORA-01843: not a valid month";
                return false;
            }
        } else if (element("MM")) {
            i += 2;
            if (!readNumber(2, v))
                return false;
            if (v < 1 || v > 12) {
                error = "ORA-01843: not a valid month";
                return false;
            }
            c.month = v;
        } else if (element("DD")) {
            i += 2;
            if (!readNumber(2, v))
                return false;
            c.day = v;
        } else if (element("HH24")) {
            i += 4;
            if (!readNumber(2, v))
                return false;
            if (v > 23) {
                error = "ORA-01850: hour must be between 0 and 23";
                return false;
            }
            c.hour = v;
        } else if (element("HH12") || element("HH")) {
            i += element("HH12") ? 4 : 2;
            if (!readNumber(2, v))
                return false;
            if (v < 1 || v > 12) {
                error = "ORA-01849: hour must be between 1 and 12";
                return false;
            }
            c.hour = v % 12;
            hour12 = true;
        } else if (element("MI")) {
            i += 2;
            if (!readNumber(2, v))
                return false;
            if (v > 59) {
                error = "ORA-01851: minutes must be between 0 and 59";
                return false;
            }
            c.minute = v;
        } else if (element("SS")) {
            i += 2;
            if (!readNumber(2, v))
                return false;
            if (v > 59) {
                error = "ORA-01852: seconds must be between 0 and 59";
                return false;
            }
            c.second = v;
        } else if (element("AM") || element("PM") || element("A.M.") || element("P.M.")) {
            i += element("A.M.") || element("P.M.") ? 4 : 2;
            const std::string rest = upper(std::string_view(s).substr(p, 4));
            if (rest.compare(0, 4, "A.M.") == 0 || rest.compare(0, 4, "P.M.") == 0) {
                pm = rest[0] == 'P';
                p += 4;
            } else if (rest.compare(0, 2, "AM") == 0 || rest.compare(0, 2, "PM") == 0) {
                pm = rest[0] == 'P';
                p += 2;
            } else {
                error = "ORA-01855: AM/A.M. or PM/P.M. required";
                return false;
            }
            meridian = true;
        } else if (element("J")) {
            i += 1;
            if (!readNumber(7, v))
                return false;
            civilFromDays(static_cast<long long>(v) - kJdnOfUnixEpoch, c.year, c.month, c.day);
        } else {
            error = "ORA-01821: date format not recognized";
            return false;
        }
    }
    if (p < s.size()) {
        error = "ORA-01830: date format picture ends before converting entire input string";
        return false;
    }
    if (meridian && hour12 && pm)
        c.hour += 12;
    if (c.year == 0 || c.year < -4712 || c.year > 9999) {
        error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
        return false;
    }
    if (c.day < 1 || c.day > daysInMonth(c.year, c.month)) {
        error = "ORA-01847: day of month must be between 1 and last day of month";
        return false;
    }
    out = julianDayOf(c);
    return true;
}

double addMonths(double julianDay, double months)
{
    const Civil c = civilOf(julianDay);
    const long long n = truncToInteger(months);
    long long total = static_cast<long long>(c.year) * 12 + (c.month - 1) + n;
    Civil r = c;
    r.year = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
    r.month = static_cast<int>(total - static_cast<long long>(r.year) * 12) + 1;
    const int last = daysInMonth(r.year, r.month);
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
    return julianDayOf(Civil{c.year, c.month, daysInMonth(c.year, c.month), 0, 0, 0}) + (julianDay - dayStart);
}

// ---- text ------------------------------------------------------------------

std::string upper(std::string_view text)
{
    return mapText(text, toUpper);
}

std::string lower(std::string_view text)
{
    return mapText(text, toLower);
}

std::string initcap(std::string_view text)
{
    std::string out;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = decode(text, i);
        if (!cp.valid) {
            out += text[i];
            i += 1;
            wordStart = false;
            continue;
        }
        const bool alnum = isAlnumCp(cp.value);
        encode(alnum ? (wordStart ? toUpper(cp.value) : toLower(cp.value)) : cp.value, out);
        wordStart = !alnum;
        i += cp.length;
    }
    return out;
}

std::size_t characterCount(std::string_view text)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += decode(text, i).length;
        ++n;
    }
    return n;
}

std::size_t byteOffsetOfCharacter(std::string_view text, std::size_t index)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < text.size(); ++n)
        i += decode(text, i).length;
    return std::min(i, text.size());
}

std::optional<std::string> substr(std::string_view text, double position, std::optional<double> length)
{
    if (!std::isfinite(position))
        return std::nullopt;
    const long long count = static_cast<long long>(characterCount(text));
    long long pos = truncToInteger(position);
    long long start = 0;
    if (pos == 0)
        pos = 1;
    if (pos > 0) {
        start = pos - 1;
    } else {
        start = count + pos;
        if (start < 0)
            return std::nullopt;
    }
    if (start >= count)
        return std::nullopt;
    long long end = count;
    if (length) {
        if (std::isnan(*length))
            return std::nullopt;
        const long long len = truncToInteger(*length);
        if (len < 1)
            return std::nullopt;
        end = std::min(count, start + len);
    }
    const std::size_t b = byteOffsetOfCharacter(text, static_cast<std::size_t>(start));
    const std::size_t e = byteOffsetOfCharacter(text, static_cast<std::size_t>(end));
    if (e <= b)
        return std::nullopt;
    return std::string(text.substr(b, e - b));
}

long long instr(std::string_view text, std::string_view search, double position, double occurrence, std::string& error)
{
    const long long pos = truncToInteger(position);
    const long long occ = truncToInteger(occurrence);
    if (occ <= 0) {
        error = "ORA-01428: argument '" + std::to_string(occ) + "' is out of range";
        return 0;
    }
    if (pos == 0 || search.empty())
        return 0;
    // Character starts of the text, so that positions count characters.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += decode(text, i).length;
    }
    const long long count = static_cast<long long>(starts.size());
    long long found = 0;
    if (pos > 0) {
        for (long long k = pos - 1; k < count; ++k)
            if (text.compare(starts[static_cast<std::size_t>(k)], search.size(), search) == 0 && ++found == occ)
                return k + 1;
    } else {
        for (long long k = count + pos; k >= 0; --k)
            if (k < count && text.compare(starts[static_cast<std::size_t>(k)], search.size(), search) == 0 && ++found == occ)
                return k + 1;
    }
    return 0;
}

std::optional<std::string> pad(std::string_view text, double length, std::string_view padding, bool left)
{
    if (std::isnan(length))
        return std::nullopt;
    const long long len = truncToInteger(length);
    if (len < 1 || padding.empty())
        return std::nullopt;
    constexpr long long kMaxLength = 32767;  // VARCHAR2 limit in PL/SQL
    const std::size_t target = static_cast<std::size_t>(std::min(len, kMaxLength));
    const std::size_t count = characterCount(text);
    if (count >= target)
        return std::string(text.substr(0, byteOffsetOfCharacter(text, target)));
    std::string fill;
    const std::size_t padChars = characterCount(padding);
    std::size_t needed = target - count;
    while (needed > 0) {
        const std::size_t take = std::min(needed, padChars);
        fill += padding.substr(0, byteOffsetOfCharacter(padding, take));
        needed -= take;
    }
    return left ? fill + std::string(text) : std::string(text) + fill;
}

} // namespace dbaccess::dialect::oracle
