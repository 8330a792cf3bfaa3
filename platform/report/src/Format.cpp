/*
 * Turns field values into printed text. A number pattern has up to three sections separated by
 * semicolons, for positive, negative and zero values, each built from # and 0 digit places, a
 * grouping comma, a decimal point and literal text. Each pattern is parsed once into a shared
 * cache, and a section's digits come from an integer fast path or from the general decimal form.
 * Dates print through a letter pattern read run by run, and formatValue picks the number, date or
 * plain string path by the variant's type.
 */
#include "report/Format.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace report {

namespace {

// One section of a number pattern.
struct NumberSection {
    QString prefix;
    QString suffix;
    bool grouping = false;
    // The number of 0 places before the point; -1 marks a section with no digit places, which
    // prints its prefix whatever the value.
    int minIntegerDigits = 0;
    // The 0 and # places after the point; minDecimals counts the 0 places only, which are the
    // decimals that always print.
    int maxDecimals = 0;
    int minDecimals = 0;
};

struct NumberPattern {
    NumberSection positive;
    std::optional<NumberSection> negative;
    std::optional<NumberSection> zero;
};

// Quotes mark literal text in a pattern ("0.0 'kg'"); they do not print.
QString unquote(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c != u'\'' && c != u'"')
            out += c;
    return out;
}

// For example, "#,##0.00 'kg'" gives an empty prefix, the suffix " kg", grouping on, one minimum
// integer digit and exactly two decimals.
NumberSection parseSection(const QString& s)
{
    NumberSection sec;
    auto isPlace = [](QChar c) { return c == u'#' || c == u'0'; };
    qsizetype firstPlace = -1, lastPlace = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isPlace(s[i])) {
            if (firstPlace < 0)
                firstPlace = i;
            lastPlace = i;
        }
    if (firstPlace < 0) {  // literal only: prints as it stands
        sec.prefix = unquote(s);
        sec.minIntegerDigits = -1;
        return sec;
    }
    // A decimal point or grouping comma next to the digit places belongs to them.
    qsizetype begin = firstPlace, end = lastPlace + 1;
    // Pulled in here, ".00" keeps its point in the core, so it has no integer places and two
    // decimals.
    while (begin > 0 && (s[begin - 1] == u',' || s[begin - 1] == u'.'))
        --begin;
    while (end < s.size() && (s[end] == u',' || s[end] == u'.'))
        ++end;
    sec.prefix = unquote(s.left(begin));
    sec.suffix = unquote(s.mid(end));
    const QString core = s.mid(begin, end - begin);
    const qsizetype point = core.indexOf(u'.');
    const QString intPart = point < 0 ? core : core.left(point);
    const QString decPart = point < 0 ? QString() : core.mid(point + 1);
    sec.grouping = intPart.contains(u',');
    sec.minIntegerDigits = static_cast<int>(intPart.count(u'0'));
    sec.minDecimals = static_cast<int>(decPart.count(u'0'));
    sec.maxDecimals = sec.minDecimals + static_cast<int>(decPart.count(u'#'));
    return sec;
}

NumberPattern parsePattern(const QString& pattern)
{
    const QStringList parts = pattern.split(u';');
    NumberPattern p;
    p.positive = parseSection(parts.value(0));
    // An empty or absent second or third section is left unset, so negatives print with a minus
    // sign before the positive section and zero prints with the positive section.
    if (parts.size() > 1 && !parts[1].isEmpty())
        p.negative = parseSection(parts[1]);
    if (parts.size() > 2 && !parts[2].isEmpty())
        p.zero = parseSection(parts[2]);
    return p;
}

// Patterns are few and fields many: parse each pattern once. One cache for
// every thread, not one per thread: a thread_local with a destructor pins the
// library that holds it in memory (the C++ run time may not unload code whose
// thread destructors are pending), and the module must unload with its host.
const NumberPattern& cachedPattern(const QString& pattern)
{
    static std::mutex mutex;
    static std::unordered_map<QString, NumberPattern> cache;  // elements never move
    const std::lock_guard lock(mutex);
    // The map only grows and its nodes stay put through rehashing, so the returned reference stays
    // valid after the lock is released.
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, parsePattern(pattern)).first;
    return it->second;
}

// A page prints thousands of figures: those whose scaled value is an exact
// integer (every weight and count the reports hold) are written from that
// integer, without the strings of the general form. Exact while
// magnitude x 10^decimals stays far below 2^52, so that the nearest integer
// holds the digits QString::number(magnitude, 'f', decimals) prints.
constexpr int kMaxFastDecimals = 9;
constexpr double kMaxFastScaled = 1e15;
using DigitBuffer = std::array<char16_t, 32>;

// Writes digits backwards from the end of the buffer, fraction first: magnitude 1234.5 with 2
// decimals scales to 123450, giving whole "1234" and fraction "50". Returns false for more than 9
// decimals, for a scaled value at or above 1e15 and for negative or NaN input. Whole and fraction
// point into the buffer, which must outlive them.
bool fastDigits(double magnitude, int decimals, DigitBuffer& buffer, QStringView& whole, QStringView& fraction)
{
    static constexpr std::array<double, kMaxFastDecimals + 1> kScale{1e0, 1e1, 1e2, 1e3, 1e4,
                                                                     1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > kMaxFastDecimals)
        return false;
    const double scaled = magnitude * kScale[static_cast<std::size_t>(decimals)];
    if (!(scaled >= 0.0 && scaled < kMaxFastScaled))  // NaN too
        return false;
    auto n = static_cast<std::uint64_t>(std::llround(scaled));
    char16_t* const end = buffer.data() + buffer.size();
    char16_t* p = end;
    for (int i = 0; i < decimals; ++i, n /= 10)
        *--p = static_cast<char16_t>(u'0' + n % 10);
    fraction = QStringView(p, end - p);
    char16_t* const point = p;
    do {
        *--p = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    whole = QStringView(p, point - p);
    return true;
}

// magnitude >= 0, already rounded to sec.maxDecimals.
QString formatSection(double magnitude, const NumberSection& sec, const QLocale& locale)
{
    if (sec.minIntegerDigits < 0)
        return sec.prefix;
    DigitBuffer buffer;
    QString general;  // holds the digits where the fast form does not apply
    QStringView whole, fraction;
    if (!fastDigits(magnitude, sec.maxDecimals, buffer, whole, fraction)) {
        general = QString::number(magnitude, 'f', sec.maxDecimals);
        const qsizetype dot = general.indexOf(u'.');
        whole = QStringView(general).left(dot < 0 ? general.size() : dot);
        fraction = dot < 0 ? QStringView() : QStringView(general).mid(dot + 1);
    }
    // Trailing zeros are trimmed down to the 0 places: with "0.##", 2.5 keeps its fraction "5"
    // while 2.0 prints as 2 alone.
    while (fraction.size() > sec.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A pattern with no 0 before the point drops the lone zero: "#.00" prints 0.5 as the decimal
    // point followed by 50.
    if (whole == u"0" && sec.minIntegerDigits == 0 && !fraction.isEmpty())
        whole = QStringView();
    // Leading 0 places pad the integer part: "000" prints 7 as 007.
    const qsizetype zeros = std::max<qsizetype>(0, sec.minIntegerDigits - whole.size());
    const qsizetype digits = zeros + whole.size();

    const QString separator = sec.grouping && digits > 3 ? locale.groupSeparator() : QString();
    QVarLengthArray<QChar, 48> integer;
    for (qsizetype i = 0; i < digits; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // 1234567 prints as 1,234,567 in a locale that groups with commas.
        if (i > 0 && !separator.isEmpty() && (digits - i) % 3 == 0)
            integer.append(separator.constData(), separator.size());
        integer.append(i < zeros ? QChar(u'0') : whole[i - zeros]);
    }
    QString out;
    out.reserve(sec.prefix.size() + integer.size() + fraction.size() + 2 + sec.suffix.size());
    out += sec.prefix;
    out.append(integer.constData(), integer.size());
    if (!fraction.isEmpty()) {
        out += locale.decimalPoint();
        out += fraction;
    }
    out += sec.suffix;
    return out;
}

double roundTo(double v, int decimals)
{
    // Halves round away from zero: roundTo(1.25, 1) is round(12.5) / 10, which is 1.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isInteger(const QVariant& v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

} // namespace

QString formatNumber(double value, const QString& pattern, const QLocale& locale)
{
    const NumberPattern& p = cachedPattern(pattern);
    // Zero and sign are judged after rounding to the positive section's decimals: -0.04 with "0.0"
    // rounds to -0.0, which compares equal to 0.0, so it prints as zero.
    const double rounded = roundTo(value, p.positive.maxDecimals);
    // A value that rounds to zero prints as zero, never as "-0,0".
    if (rounded == 0.0)
        return formatSection(0.0, p.zero ? *p.zero : p.positive, locale);
    if (rounded < 0.0) {
        if (p.negative)
            return formatSection(std::fabs(roundTo(value, p.negative->maxDecimals)), *p.negative, locale);
        return u'-' + formatSection(-rounded, p.positive, locale);
    }
    return formatSection(rounded, p.positive, locale);
}

QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    out.reserve(pattern.size() + 4);
    bool afterHour = false;  // "m" right after an hour means minutes
    const qsizetype n = pattern.size();
    // Letters are read case-insensitively in runs of the same letter. One letter prints the number
    // as it is and two or more pad it to two digits, except for y (two or fewer give the last two
    // digits of the year, more give four) and z (three or more pad the milliseconds to three).
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
            // pattern.
            const qsizetype close = pattern.indexOf(c, i + 1);
            const qsizetype stop = close < 0 ? n : close;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < n && pattern[i + run].toLower() == lower)
            ++run;
        auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
        switch (lower.unicode()) {
        case 'd':
            out += run >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
            break;
        case 'm':
            // An m after an hour means minutes, so "hh:mm" prints minutes while "dd/mm" prints the
            // month; n always means minutes.
            if (afterHour)
                out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            else
                out += run >= 2 ? two(d.month()) : QString::number(d.month());
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case 'h':
            out += run >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += run >= 2 ? two(t.minute()) : QString::number(t.minute());
            afterHour = false;
            break;
        case 's':
            out += run >= 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
            break;
        case 'z':
            out += run >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            afterHour = false;
            break;
        default:
            // Separators keep the hour pending ("h:mm" is hours and minutes).
            out += pattern.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale,
                    const QString& shortDatePattern)
{
    if (value.isNull())
        return {};
    if (isNumber(value)) {
        if (!pattern.isEmpty())
            return formatNumber(value.toDouble(), pattern, locale);
        // Without a pattern, integer types print every digit with no grouping, and whole doubles
        // below 1e15 print without a decimal point. Other doubles print with up to 15 significant
        // digits and the locale's decimal point, in exponent form when the 'g' format chooses it.
        if (isInteger(value))
            return QString::number(value.toLongLong());
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        QString s = QString::number(d, 'g', 15);
        s.replace(u'.', locale.decimalPoint());
        return s;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date prints as midnight of that day, so any hour letters in its pattern print 0.
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)),
                              pattern.isEmpty() ? shortDatePattern : pattern);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), pattern.isEmpty() ? shortDatePattern : pattern);
    case QMetaType::QString:
        return value.toString();
    default:
        return value.toString();
    }
}

bool isZero(const QVariant& value)
{
    // Only numeric variants can be zero: the text "0" is not.
    return isNumber(value) && value.toDouble() == 0.0;
}

} // namespace report
