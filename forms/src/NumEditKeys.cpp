/*
 * The numeric edit's key rules as plain functions over an EditState (text, selection start,
 * selection length). filterKey runs the rule steps and may reshape the state or swallow the key.
 * pressKey then either types what passed or hands a clipboard key back to the edit. typeText feeds
 * pasted or composed text through pressKey one character at a time. The conversions between text
 * and number share the same decimal separator, so that formatFixed's output reads back through
 * textToNumber.
 */
#include "forms/NumEditKeys.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace forms::numedit {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool wholeTextSelected(const EditState& s)
{
    return s.selLength >= s.text.size();
}

EditState caretAt(QString text, int caret)
{
    const int clamped = std::clamp(caret, 0, static_cast<int>(text.size()));
    return EditState{std::move(text), clamped, 0};
}

// The edit's own handling of a key that passed the steps.
EditState applyTyped(const EditState& s, QChar key)
{
    QString text = s.text;
    if (key == kBackspace) {
        if (s.selLength > 0) {
            text.remove(s.selStart, s.selLength);
            return caretAt(std::move(text), s.selStart);
        }
        if (s.selStart == 0)
            return s;
        text.remove(s.selStart - 1, 1);
        return caretAt(std::move(text), s.selStart - 1);
    }
    text.replace(s.selStart, s.selLength, QString(key));
    return caretAt(std::move(text), s.selStart + 1);
}

// The edit's state after a selection or caret that came from outside was
// brought into the text's bounds.
EditState normalized(const EditState& s)
{
    EditState n = s;
    const int size = static_cast<int>(n.text.size());
    n.selStart = std::clamp(n.selStart, 0, size);
    n.selLength = std::clamp(n.selLength, 0, size - n.selStart);
    return n;
}

} // namespace

FilterResult filterKey(const EditState& input, QChar key, int decimals, QChar ds)
{
    // The state is normalized first, so every later step may index the text at selStart and
    // selLength without a bounds check.
    FilterResult r{normalized(input), key, false};
    EditState& s = r.state;
    const auto reject = [&r]() {
        r.key = QChar();
        r.beep = true;
        return r;
    };

    // 1. FilterNumericKey
    if (key == u',' || key == u'.')
        key = ds;
    // Both ',' and '.' become the separator, whichever the locale uses.
    r.key = key;
    const bool accepted = isDigit(key) || key == ds || key == u'-' || key == kBackspace ||
                          key == kCopy || key == kPaste || key == kCut;
    if (!accepted)
        return reject();
    // Only digits, the first separator and a leading minus count, so the sign test below works on
    // a half-typed text such as "-," too.
    const double value = textToNumber(s.text, ds);
    // Nothing may be typed in front of the minus sign.
    if (value < 0 && s.selStart == 0 && s.selLength == 0 && key != u'-')
        return reject();
    // With no decimals the separator is rejected and beeps.
    if (key == ds && decimals == 0)
        return reject();

    // 2. ToggleSign
    if (key == u'-') {
        // A minus over the whole text is typed as an ordinary character, so "-" can begin a new
        // value.
        if (wholeTextSelected(s))
            return r;  // the minus replaces the selection as typed
        r.key = QChar();
        // Toggling swallows the key and keeps the caret on the same digit: "12" with the caret at
        // 1 becomes "-12" with the caret at 2. A zero value leaves the text unchanged.
        if (value > 0) {
            s = caretAt(QStringLiteral("-") + s.text, s.selStart + 1);
        } else if (value < 0) {
            s = caretAt(s.text.mid(1), s.selStart - 1);
        }
        return r;
    }

    // 3. HandleDecimalKey
    if (key == ds) {
        if (!wholeTextSelected(s)) {
            // A second separator only moves the caret: in "3,14" it lands at 2.
            const qsizetype existing = s.text.indexOf(ds);
            if (existing >= 0) {
                r.key = QChar();
                s = caretAt(s.text, static_cast<int>(existing) + 1);
                return r;
            }
            // The digits behind the caret are cut to the allowed decimals before the separator
            // goes in. With 2 decimals, "12345" and the caret at 1 becomes "123", then "1,23".
            if (s.text.size() - s.selStart > decimals)
                s = caretAt(s.text.left(s.selStart + decimals), s.selStart);
        }
        return r;
    }

    // 4. LimitDecimalDigits (copy and cut insert nothing: let through)
    if (isDigit(key) || key == kPaste) {
        const qsizetype sep = s.text.indexOf(ds);
        // When the decimals are full, a digit inside them drops the last digit and is inserted:
        // "1,25" with the caret at 2 gives "1,92". At the end of the text the digit is rejected.
        if (sep >= 0 && s.selStart > sep && s.selLength == 0 &&
            s.text.size() - sep - 1 >= decimals) {
            if (s.selStart < s.text.size())
                s = caretAt(s.text.left(s.text.size() - 1), s.selStart);
            else
                return reject();
        }
    }
    return r;
}

KeyResult pressKey(const EditState& state, QChar key, int decimals, QChar ds)
{
    const FilterResult f = filterKey(state, key, decimals, ds);
    KeyResult r{f.state, f.beep, QChar()};
    if (f.key.isNull())
        return r;
    if (f.key == kCopy || f.key == kPaste || f.key == kCut) {
        r.clipboard = f.key;
        return r;
    }
    r.state = applyTyped(f.state, f.key);
    return r;
}

KeyResult typeText(const EditState& state, const QString& text, int decimals, QChar ds, QChar group)
{
    QString incoming = text;
    // Group separators are dropped only when the separator is present: with ',' as separator,
    // "1.234,5" becomes "1234,5". Without the separator, each '.' becomes the separator in
    // filterKey.
    if (group != ds && incoming.contains(ds))
        incoming.remove(group);
    KeyResult r{state, false, QChar()};
    for (const QChar c : incoming) {
        // Control characters are skipped with a beep instead of acting as edit commands.
        if (c == kCopy || c == kPaste || c == kCut || c == kBackspace || c.unicode() < 0x20) {
            r.beep = true;
            continue;
        }
        const KeyResult step = pressKey(r.state, c, decimals, ds);
        r.state = step.state;
        r.beep = r.beep || step.beep;
    }
    return r;
}

double textToNumber(const QString& text, QChar ds)
{
    // The leading "0" makes an empty or digitless text read as 0.
    std::string digits = "0";
    bool haveSeparator = false;
    for (const QChar c : text) {
        if (c == ds && !haveSeparator) {
            digits += '.';
            haveSeparator = true;
        } else if (isDigit(c)) {
            digits += static_cast<char>(c.unicode());
        }
    }
    // A trailing separator is completed, so "12," parses as "012.0".
    if (digits.back() == '.')
        digits += '0';
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                           std::chars_format::fixed);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large, or too small to be told from zero.
        const auto firstNonZero = digits.find_first_not_of('0');
        // A first non-zero digit before the point means overflow, which becomes the largest
        // double. Otherwise the value underflowed and becomes 0.
        const bool large = firstNonZero != std::string::npos && digits[firstNonZero] != '.';
        value = large ? std::numeric_limits<double>::max() : 0.0;
    }
    if (digits != "0" && text.startsWith(u'-'))
        value = -value;
    return value;
}

QChar decimalSeparator(const QLocale& locale)
{
    // An empty locale string falls back to '.' here, and to ',' for grouping.
    const QString s = locale.decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.at(0);
}

QChar thousandsSeparator(const QLocale& locale)
{
    const QString s = locale.groupSeparator();
    return s.isEmpty() ? QChar(u',') : s.at(0);
}

QString formatFixed(double value, int decimals, QChar ds)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::clamp(decimals, 0, 255);
    // Formatted in the C locale and separated by hand, so that the digits are
    // always 0 to 9 and the minus is the one TextToNumber reads back.
    QString text = QString::number(std::fabs(value), 'f', decimals);
    // The C-locale point is replaced in place: 1234.5 with 2 decimals gives "1234.50", and
    // position 4 becomes the separator.
    if (decimals > 0)
        text[text.size() - decimals - 1] = ds;
    // A value that rounds to zero shows no minus sign.
    const bool negative =
        value < 0 && std::any_of(text.cbegin(), text.cend(),
                                 [](QChar c) { return c >= u'1' && c <= u'9'; });
    return negative ? QStringLiteral("-") + text : text;
}

QString formatGrouped(double value, int decimals, QChar ds, QChar thousands)
{
    QString text = formatFixed(value, decimals, ds);
    if (!std::isfinite(value))
        return text;
    const int sign = text.startsWith(u'-') ? 1 : 0;
    qsizetype integerEnd = text.indexOf(ds);
    if (integerEnd < 0)
        integerEnd = text.size();
    // Inserting from right to left keeps the earlier positions valid: "-1234567,89" gets a
    // separator at 5, then at 2, giving "-1.234.567,89". The sign is never preceded by one.
    for (qsizetype pos = integerEnd - 3; pos > sign; pos -= 3)
        text.insert(pos, thousands);
    return text;
}

} // namespace forms::numedit
