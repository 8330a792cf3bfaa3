#pragma once
// The key rules of the numeric edit, as pure functions on the edit's state, so
// that they can be tested and fuzzed without a widget. TNumEdit calls them.
//
// A typed character passes four steps in order; a step that rejects it asks
// for the default beep and leaves the text as it was, a step that consumes it
// has done all there is to do, and a character still left at the end is
// applied as any edit applies it (replacing the selection).
//   1. FilterNumericKey: "," and "." become the decimal separator; only digits,
//      the separator, "-", Backspace (8) and copy (3), paste (22), cut (24)
//      pass; with a negative value, the caret at 0 and nothing selected only
//      "-" passes; the separator does not pass with no decimals.
//   2. ToggleSign ("-"): with the whole text selected (an empty text counts)
//      the minus replaces it as typed; otherwise the sign of a nonzero value
//      flips and the caret moves with the text.
//   3. HandleDecimalKey (separator): with a separator already in the text and
//      not all selected, the caret jumps just after it; otherwise, when more
//      than `decimals` characters follow the caret, the text is cut so that
//      exactly `decimals` follow, and the separator goes in at the caret.
//   4. LimitDecimalDigits (digits and paste): with the caret after the
//      separator, nothing selected and a full decimal part, the last character
//      makes room when the caret is not at the end; at the end the key is rejected.
//      Copy and cut insert nothing and are let through untouched.

#include <QChar>
#include <QLocale>
#include <QString>

namespace forms::numedit {

inline constexpr QChar kBackspace{u'\x0008'};
inline constexpr QChar kCopy{u'\x0003'};
inline constexpr QChar kPaste{u'\x0016'};
inline constexpr QChar kCut{u'\x0018'};

// The edit's state: its text and selection (an empty selection is the caret).
struct EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;

    friend bool operator==(const EditState&, const EditState&) = default;
};

// After the four steps: the state they left and the key still to be applied
// (null when consumed or rejected).
struct FilterResult {
    EditState state;
    QChar key;
    bool beep = false;
};

FilterResult filterKey(const EditState& state, QChar key, int decimals, QChar decimalSeparator);

// A whole key press: the four steps, then the edit's own handling of a
// printable character or Backspace. A clipboard key that passed is returned
// in `clipboard` for the edit to perform on `state` (its text may already have
// lost its last decimal to make room).
struct KeyResult {
    EditState state;
    bool beep = false;
    QChar clipboard;  // kCopy, kPaste, kCut or null
};

KeyResult pressKey(const EditState& state, QChar key, int decimals, QChar decimalSeparator);

// Text that enters other than by a key (an input method's commit, a paste),
// taken character by character through the same rules as typed keys, from
// the current selection on. A character the rules reject is left out (beep
// set); clipboard keys inside the text are not performed. A pasted figure
// written with the regional thousands separators ("1.234,56") loses them
// first, so that they are not read as decimal separators.
KeyResult typeText(const EditState& state, const QString& text, int decimals, QChar decimalSeparator,
                   QChar thousandsSeparator);

// The number a text stands for: digits and the first separator are kept,
// everything else is skipped; a leading "-" negates a nonzero result. Never
// fails; a number too large for a double reads as the largest double.
double textToNumber(const QString& text, QChar decimalSeparator);

// The regional separators (the first character of each).
QChar decimalSeparator(const QLocale& locale = QLocale());
QChar thousandsSeparator(const QLocale& locale = QLocale());

// value with `decimals` decimals and the separator, no thousands separators
// ("1234,50"), and the same with thousands separators ("1.234,50").
QString formatFixed(double value, int decimals, QChar decimalSeparator);
QString formatGrouped(double value, int decimals, QChar decimalSeparator,
                      QChar thousandsSeparator);

} // namespace forms::numedit
