#pragma once
// TNumEdit: a single-line edit for one decimal number. While it has the focus
// it shows plain digits with a fixed number of decimals and lets only a number
// be typed (the key rules in NumEditKeys.h); without the focus it paints the
// value itself, with thousands separators, in its alignment. Leaving it can
// check a range. The separators are the user's regional ones (QLocale()).
//
// The text is the only store of the value: `value()` reads it every time.
//
// Every way text enters goes through the key rules: typed keys, an input
// method's committed text (dead keys, compose, IME) and pastes (Ctrl+V,
// Shift+Insert, the context menu); dropping text on the control is off. A
// read-only control changes by no key, paste or input method; it still copies.

#include "forms/NumEditKeys.h"

#include <QLineEdit>

#include <functional>

namespace forms {

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ value WRITE setValue)
public:
    using NotifyEvent = std::function<void(TNumEdit& sender)>;
    using KeyPressEvent = std::function<void(TNumEdit& sender, QChar& key)>;

    // Decimals 2, right aligned, thousands separators on, value 0.
    explicit TNumEdit(QWidget* parent = nullptr);

    int decimals() const { return decimals_; }
    // 0 to 255 (an unsigned 8-bit count); the text is rewritten with the new count.
    void setDecimals(int decimals);
    double minValue() const { return minValue_; }
    void setMinValue(double v) { minValue_ = v; }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double v) { maxValue_ = v; }
    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    double value() const;
    // The text becomes the value in fixed notation ("1234,50"); selected whole
    // when the control has the focus.
    void setValue(double value);

    // Changing the alignment selects the whole text when the control has the focus.
    void setAlignment(Qt::Alignment alignment);

    // Both bounds 0: no range. Otherwise MinValue <= value <= MaxValue.
    bool valueInRange() const;

    // What the control paints when it has no focus.
    QString paintedText() const;

    // Called when leaving with a value out of range (the default beep without it).
    NotifyEvent OnOutOfRange;
    // The usual enter and exit events; OnExit does not run when the range check fails.
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    // Runs before the key rules and may change or clear (null) the key.
    KeyPressEvent OnKeyPress;

    // Pastes the clipboard's text through the key rules.
    void pasteThroughRules();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QChar typedCharacter(const QKeyEvent* event) const;
    numedit::EditState editState() const;
    // Applies what the rules left, unless it no longer fits the visible width.
    void applyState(const numedit::EditState& before, const numedit::EditState& after, bool fromClipboard);
    void typeText(const QString& text);
    bool fitsWidth(const QString& text) const;

    int decimals_ = 2;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool showSeparator_ = true;
    bool selectAllOnClick_ = false;  // focus came with a mouse press still to arrive
    bool returningFocus_ = false;    // the range check is putting the focus back
};

} // namespace forms
