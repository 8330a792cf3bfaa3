#include "report/Format.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QTime>

#include <cmath>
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
    int minIntegerDigits = 0;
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
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, parsePattern(pattern)).first;
    return it->second;
}

// magnitude >= 0, already rounded to sec.maxDecimals.
QString formatSection(double magnitude, const NumberSection& sec, const QLocale& locale)
{
    if (sec.minIntegerDigits < 0)
        return sec.prefix;
    QString digits = QString::number(magnitude, 'f', sec.maxDecimals);
    QString intDigits = digits, decDigits;
    if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
        intDigits = digits.left(dot);
        decDigits = digits.mid(dot + 1);
    }
    while (decDigits.size() > sec.minDecimals && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    if (intDigits == u"0" && sec.minIntegerDigits == 0 && !decDigits.isEmpty())
        intDigits.clear();
    while (intDigits.size() < sec.minIntegerDigits)
        intDigits.prepend(u'0');

    QString out = sec.prefix;
    out.reserve(out.size() + intDigits.size() * 4 / 3 + decDigits.size() + 2 + sec.suffix.size());
    if (sec.grouping) {
        const QString sep = locale.groupSeparator();
        for (qsizetype i = 0; i < intDigits.size(); ++i) {
            if (i > 0 && (intDigits.size() - i) % 3 == 0)
                out += sep;
            out += intDigits[i];
        }
    } else {
        out += intDigits;
    }
    if (!decDigits.isEmpty()) {
        out += locale.decimalPoint();
        out += decDigits;
    }
    out += sec.suffix;
    return out;
}

double roundTo(double v, int decimals)
{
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
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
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
    return isNumber(value) && value.toDouble() == 0.0;
}

} // namespace report
