// Oracle's rules for numbers (OracleNumbers.h).

#include "OracleNumbers.h"

#include "OracleDetail.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dbaccess::dialect::oracle {

namespace {

// Digits and decimal exponent of |v| with 15 significant digits: v = 0.d1d2... * 10^(exp+1).
void decimalDigits(double v, std::string& digits, int& exponent)
{
    // Converts doubles to and from Oracle's text forms and rounds them on decimal digits, not
    // binary ones. decimalDigits yields 15 significant digits and an exponent; cutDigits rounds or
    // cuts that digit string and fromDigits parses it back, so ROUND and TRUNC act on the digits
    // that text would show. TO_CHAR with a format runs in a fixed order: read the model, round to
    // its fraction slots, print fixed digits, lay the integer part over the model, place sign and
    // currency, then drop fill for FM. parseNumber checks the whole text against a strict grammar
    // before from_chars converts it.
    char buf[64];
    // Precision 14 after the point gives 15 significant digits: 0.1 prints as
    // 1.00000000000000e-01, giving digits 100000000000000 and exponent -1.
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
    // Turns a negative zero into a plain zero.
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
    // keep counts the leading digits that survive. 123.456 has exponent 2, so places 1 keeps 4
    // (1234, next digit 5, rounding up to 123.5), and places -1 keeps 2 (12, next digit 3, giving
    // 120).
    const int keep = exponent + places + 1;
    // At 15 or more there is nothing to cut among the digits decimalDigits produced.
    if (keep >= static_cast<int>(digits.size()))
        return v;
    const bool negative = v < 0;
    if (keep < 0)
        return 0.0;
    // With keep 0 the first digit decides alone: 0.6 at places 0 rounds up through the carry to 1,
    // while 0.4 leaves kept empty and returns 0.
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
        // A carry past the first digit prepends 1 and raises the exponent, so 999.5 at places 0
        // becomes 000 with a carry, then 1000.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++exponent;
        }
    }
    if (kept.empty())
        return 0.0;
    return fromDigits(negative, kept, exponent);
}

// A number format model: [FM] [S|$] digits with , G . D [MI|S].
struct NumberModel {
    // Cleared by FM, after which dropFill strips the blanks and the marked trailing zeros.
    bool fill = true;
    bool leadingSign = false, trailingSign = false, trailingMinus = false, dollar = false;
    std::string intModel;   // 9, 0 and , before the point
    std::string fracModel;  // 9 and 0 after it
    bool point = false;
    int intSlots = 0;       // digits before the point
};

// false: ORA-01481.
bool readModel(std::string_view format, NumberModel& m)
{
    const std::string f = asciiUpper(format);
    std::size_t p = 0;
    // Prefixes are recognised only in this order: FM, then S, then $. S or MI anywhere but at the
    // end, or any other letter, rejects the model.
    if (f.compare(0, 2, "FM") == 0) {
        m.fill = false;
        p = 2;
    }
    if (p < f.size() && f[p] == 'S') {
        m.leadingSign = true;
        ++p;
    }
    if (p < f.size() && f[p] == '$') {
        m.dollar = true;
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
            m.trailingSign = true;
        else if (c == 'M' && p + 2 == f.size() && f[p + 1] == 'I') {
            m.trailingMinus = true;
            ++p;
        } else {
            return false;
        }
    }
    // A second point rejects the model, as does a group separator after the point. "9,990.00"
    // gives intModel 9,990, fracModel 00 and four intSlots.
    if (body.find('.') != body.rfind('.'))
        return false;
    const std::size_t dot = body.find('.');
    m.point = dot != std::string::npos;
    m.intModel = body.substr(0, dot);
    m.fracModel = m.point ? body.substr(dot + 1) : "";
    for (char c : m.intModel)
        m.intSlots += (c == '9' || c == '0');
    return m.fracModel.find(',') == std::string::npos;
}

// The integer digits laid right to left over the model's 9s, 0s and group
// separators; a 0 in the model forces leading zeros from there.
std::string layIntegerDigits(const std::string& intDigits, const NumberModel& m, int fracSlots)
{
    std::string intOut;
    int di = static_cast<int>(intDigits.size()) - 1;
    const std::size_t firstZero = m.intModel.find('0');
    for (int mi = static_cast<int>(m.intModel.size()) - 1; mi >= 0; --mi) {
        const char c = m.intModel[static_cast<std::size_t>(mi)];
        if (c == ',') {
            // A separator shows only when digits or forced zeros stand to its left, otherwise it
            // becomes a blank, so 5 under 9,999 gives four blanks and then 5.
            const bool digitsLeft = di >= 0 || (firstZero != std::string::npos && static_cast<std::size_t>(mi) > firstZero);
            intOut.insert(intOut.begin(), digitsLeft ? ',' : ' ');
            continue;
        }
        // Once the digits run out, positions from the model's first 0 rightwards print 0, so 5
        // under 0999 gives 0005.
        if (di >= 0)
            intOut.insert(intOut.begin(), intDigits[static_cast<std::size_t>(di--)]);
        else if (firstZero != std::string::npos && static_cast<std::size_t>(mi) >= firstZero)
            intOut.insert(intOut.begin(), '0');
        else
            intOut.insert(intOut.begin(), ' ');
    }
    // A model of only 9s shows a lone 0 before the point for values below 1.
    if (intDigits.empty() && !m.intModel.empty() && intOut.find_first_not_of(' ') == std::string::npos && fracSlots == 0)
        intOut.back() = '0';
    return intOut;
}

// Sign and currency right before the first digit, or the sign at the end.
void placeSign(std::string& result, const NumberModel& m, bool negative)
{
    std::size_t firstNonBlank = result.find_first_not_of(' ');
    if (firstNonBlank == std::string::npos)
        firstNonBlank = result.size();
    std::string prefix = m.dollar ? "$" : "";
    if (m.leadingSign)
        prefix = (negative ? "-" : "+") + prefix;
    else if (!m.trailingSign && !m.trailingMinus)
        prefix = (negative ? "-" : " ") + prefix;
    // The prefix lands just before the first digit, inside the padding, so -5 under 999 gives "
    // -5". Without S or MI a positive value gets a blank there, which keeps the width the same.
    result.insert(firstNonBlank, prefix);
    if (m.trailingSign)
        result += negative ? "-" : "+";
    else if (m.trailingMinus)
        result += negative ? "-" : " ";
}

// FM drops the blanks around, and the trailing zeros of the fraction that the model marks with 9.
void dropFill(std::string& result, const NumberModel& m)
{
    result = detail::trimSpaces(result);
    if (!m.point)
        return;
    std::size_t keep = result.size();
    std::size_t model = m.fracModel.size();
    const std::size_t pointPos = result.find('.');
    // Stops at the first fraction digit that is not 0 or whose model slot is 0. 1.50 under
    // FM990.99 becomes 1.5, and 1.00 becomes "1." with its point kept.
    while (model > 0 && keep > pointPos + 1 && m.fracModel[model - 1] == '9' && result[keep - 1] == '0') {
        --keep;
        --model;
    }
    result.erase(keep);
}

} // namespace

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
    // Dropping trailing zeros of the 15 digits leaves the shortest form.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // An exponent of 40 or more either way switches to E notation with at least two exponent
    // digits.
    if (exponent >= 40 || exponent < -40) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "E-" : "E+";
        out += detail::twoDigits(std::abs(exponent));
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        // Missing integer digits become zeros: 1.5e20 has digits 15 and exponent 20 and prints as
        // 15 followed by 19 zeros.
        std::string intPart = digits.substr(0, std::min(intDigits, digits.size()));
        while (intPart.size() < intDigits)
            intPart += '0';
        out += intPart;
        if (digits.size() > intDigits)
            out += "." + digits.substr(intDigits);
        return out;
    }
    // Below 1 there is no leading 0: 0.00125, with digits 125 and exponent -3, gives .00125.
    out += ".";
    out += std::string(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return out;
}

bool numberToText(double v, std::string_view format, std::string& out, std::string& error)
{
    NumberModel m;
    if (!readModel(format, m)) {
        error = "ORA-01481: invalid number format model";
        return false;
    }
    const int fracSlots = static_cast<int>(m.fracModel.size());
    // The magnitude is rounded to the model's fraction slots before printing; placeSign adds the
    // sign afterwards.
    const double r = roundNumber(std::fabs(v), fracSlots);
    // Digits of the rounded value with exactly fracSlots decimals.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, fracSlots);
    if (res.ec != std::errc()) {
        error = "ORA-01481: invalid number format model";
        return false;
    }
    const std::string fixed(buf, res.ptr);
    const std::size_t fixedDot = fixed.find('.');
    std::string intDigits = fixed.substr(0, fixedDot);
    const std::string fracDigits = fixedDot == std::string::npos ? "" : fixed.substr(fixedDot + 1);
    if (intDigits == "0")
        intDigits.clear();
    // When the integer digits overflow the model, 1234 under 999 gives 3+1 characters of #, the
    // extra one for the sign position.
    if (static_cast<int>(intDigits.size()) > m.intSlots) {
        // Oracle fills the whole field with # when the number does not fit.
        const std::size_t width = m.intModel.size() + (m.point ? 1 + m.fracModel.size() : 0) + 1 + (m.dollar ? 1 : 0);
        out = std::string(width, '#');
        return true;
    }
    std::string result = layIntegerDigits(intDigits, m, fracSlots);
    if (m.point)
        result += "." + fracDigits;
    // A negative value that rounds to zero prints without a minus.
    placeSign(result, m, v < 0 && r != 0.0);
    if (!m.fill)
        dropFill(result, m);
    out = std::move(result);
    return true;
}

bool parseNumber(std::string_view text, double& out)
{
    const std::string s = detail::trimSpaces(text);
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
    // Anything left after the grammar, such as a second sign or a letter, rejects the text; ".5"
    // and "5." both pass.
    if (i != s.size())
        return false;
    // A leading + is skipped because from_chars does not accept one.
    const char* b = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(b, s.data() + s.size(), out);
    // Values beyond the double range are rejected instead of becoming infinity.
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
    // A zero divisor returns the dividend; otherwise fmod keeps the sign of m, so -7 mod 3 is -1.
    if (n == 0.0)
        return m;
    return std::fmod(m, n);
}

} // namespace dbaccess::dialect::oracle
