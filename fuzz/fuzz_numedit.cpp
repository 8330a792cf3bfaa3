// Fuzz target of the numeric edit's key rules: any starting text, caret and
// selection (also outside the text), then any sequence of keys and caret
// moves. After every key the rules must leave a state the edit can hold, and
// the text may only have gained what the filter lets through:
//   - the caret and the selection lie inside the text;
//   - a rejected key (the beep) leaves the state as it was;
//   - no character other than a digit, the decimal separator and "-" is ever
//     added, whatever was typed;
//   - "-" only ever appears at the start, and one at most is added per key;
//   - the decimal separator never appears a second time;
//   - the decimal part never grows beyond the edit's decimals (or beyond what
//     it already held);
//   - reading the text as a number never fails and gives a finite number.
// The formatting of a value is checked too: the grouped and the plain form
// read back as the same number, and the plain form reads back as the value
// rounded to the decimals.
//
// Input: byte 0 the decimals, byte 1 the decimal separator, byte 2 the
// length of the starting text, then its characters, two bytes of starting
// selection, then one byte per key or caret move; the first 8 bytes after the
// keys, when at least 8 remain, also give a value to format.

#include "forms/NumEditKeys.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using forms::numedit::EditState;
using forms::numedit::KeyResult;

[[noreturn]] void fail(const char* what, const EditState& before, QChar key, const EditState& after)
{
    std::fprintf(stderr, "numeric edit rule broken: %s\n  before \"%s\" sel %d+%d, key U+%04X\n  after \"%s\" sel %d+%d\n",
                 what, before.text.toStdString().c_str(), before.selStart, before.selLength,
                 static_cast<unsigned>(key.unicode()), after.text.toStdString().c_str(), after.selStart, after.selLength);
    std::abort();
}

// Separators of real regional settings, and one that is not a punctuation mark at all.
constexpr std::array<char16_t, 4> kSeparators{u',', u'.', u'\x066B', u'\x00B7'};

// Characters of starting texts: what users type, what a paste may have left,
// and characters the filter must never let in.
constexpr std::array<char16_t, 24> kTextAlphabet{
    u'0', u'1', u'2', u'5', u'9', u',', u'.', u'-', u' ', u'a', u'E', u'+',
    u'\x066B', u'\x00B7', u'\x00A0', u'\x0003', u'\x0008', u'\x0016', u'\x0018', u'\x000D', u'\xD800', u'\xDC00', u'\x0660', u'\x00BD'};

// Keys: the accepted ones, control keys, letters and digits of other scripts.
constexpr std::array<char16_t, 26> kKeys{
    u'0', u'1', u'3', u'7', u'9', u',', u'.', u'-', u'\x0008', u'\x0003', u'\x0016', u'\x0018', u'\x000D',
    u'\x001B', u'a', u'+', u' ', u'e', u'\x066B', u'\x00B7', u'\x0660', u'\x00B2', u'\x00A0', u'\x0000', u'\xD83D', u'\x0009'};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool passesFilter(QChar c, QChar ds)
{
    return isDigit(c) || c == ds || c == u'-';
}

int countOf(const QString& text, QChar c)
{
    return static_cast<int>(text.count(c));
}

EditState inBounds(EditState s)
{
    const int size = static_cast<int>(s.text.size());
    s.selStart = std::clamp(s.selStart, 0, size);
    s.selLength = std::clamp(s.selLength, 0, size - s.selStart);
    return s;
}

// Characters after the only separator; -1 when the text does not hold exactly one.
int decimalPart(const QString& text, QChar ds)
{
    if (countOf(text, ds) != 1)
        return -1;
    return static_cast<int>(text.size() - text.indexOf(ds) - 1);
}

void checkKey(const EditState& state, QChar key, int decimals, QChar ds)
{
    const EditState before = inBounds(state);
    const KeyResult r = forms::numedit::pressKey(state, key, decimals, ds);
    const EditState& after = r.state;
    const int size = static_cast<int>(after.text.size());
    if (after.selStart < 0 || after.selLength < 0 || after.selStart > size || after.selStart + after.selLength > size)
        fail("caret or selection outside the text", before, key, after);
    if (r.beep && (after != before || !r.clipboard.isNull()))
        fail("a rejected key changed the edit", before, key, after);
    for (const QChar c : after.text)
        if (!passesFilter(c, ds) && countOf(after.text, c) > countOf(before.text, c))
            fail("a character the filter rejects entered the text", before, key, after);
    const int minusBefore = countOf(before.text, u'-');
    const int minusAfter = countOf(after.text, u'-');
    if (minusAfter > minusBefore + 1 || (minusAfter > minusBefore && !after.text.startsWith(u'-')))
        fail("a minus sign entered elsewhere than at the start", before, key, after);
    const int separatorsBefore = countOf(before.text, ds);
    if (countOf(after.text, ds) > std::max(separatorsBefore, 1))
        fail("a second decimal separator entered the text", before, key, after);
    if (separatorsBefore <= 1) {
        const int partAfter = decimalPart(after.text, ds);
        const int partBefore = decimalPart(before.text, ds);
        if (partAfter > std::max(decimals, partBefore))
            fail("the decimal part grew beyond the decimals", before, key, after);
    }
    if (!std::isfinite(forms::numedit::textToNumber(after.text, ds)))
        fail("the text reads as no finite number", before, key, after);
}

void checkFormatting(double value, int decimals, QChar ds)
{
    if (!std::isfinite(value))
        return;
    const QChar thousands = ds == u'.' ? QChar(u',') : QChar(u'.');
    const QString plain = forms::numedit::formatFixed(value, decimals, ds);
    const QString grouped = forms::numedit::formatGrouped(value, decimals, ds, thousands);
    const double plainValue = forms::numedit::textToNumber(plain, ds);
    if (forms::numedit::textToNumber(grouped, ds) != plainValue) {
        std::fprintf(stderr, "numeric edit formatting broken: \"%s\" and \"%s\" read differently\n",
                     plain.toStdString().c_str(), grouped.toStdString().c_str());
        std::abort();
    }
    // The plain form is the value rounded to the decimals (within the
    // precision of a double), for values the fixed notation can show.
    if (std::fabs(value) < 1e12 && decimals <= 6) {
        const double tolerance = 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(value) + 1e-12;
        if (std::fabs(plainValue - value) > tolerance) {
            std::fprintf(stderr, "numeric edit formatting broken: %.17g with %d decimals reads back as %.17g (\"%s\")\n",
                         value, decimals, plainValue, plain.toStdString().c_str());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    std::size_t at = 0;
    const int decimals = data[at++];  // the edit's decimals are an unsigned byte
    const QChar ds(kSeparators[data[at++] % kSeparators.size()]);
    const std::size_t wanted = data[at++] % 40;
    const std::size_t length = std::min(wanted, size - at);
    EditState state;
    for (std::size_t i = 0; i < length; ++i)
        state.text += QChar(kTextAlphabet[data[at++] % kTextAlphabet.size()]);
    // Signed bytes: the edit may be handed a caret or selection beyond either end.
    if (size - at >= 2) {
        state.selStart = static_cast<std::int8_t>(data[at++]);
        state.selLength = static_cast<std::int8_t>(data[at++]);
    }
    const std::size_t keysEnd = size - at >= 8 ? size - 8 : size;
    for (; at < keysEnd; ++at) {
        const std::uint8_t b = data[at];
        if (b >= 0xF0) {
            // A caret move or a selection by the user between keys.
            const int textSize = static_cast<int>(state.text.size());
            if (b == 0xFF)
                state = EditState{state.text, 0, textSize};
            else
                state = EditState{state.text, (b - 0xF0) * textSize / 14, (b & 1) ? 1 : 0};
            state = inBounds(state);
            continue;
        }
        const QChar key(kKeys[b % kKeys.size()]);
        checkKey(state, key, decimals, ds);
        state = forms::numedit::pressKey(state, key, decimals, ds).state;
    }
    if (size - at >= 8) {
        double value = 0;
        std::memcpy(&value, data + at, sizeof value);
        checkFormatting(value, decimals % 20, ds);
    }
    return 0;
}
