#include "forms/NumEdit.h"

#include "ui/Dialogs.h"
#include "ui/Guard.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <memory>

namespace forms {

namespace {

QChar ds()
{
    return numedit::decimalSeparator();
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A drop would insert its text past the key rules.
    setAcceptDrops(false);
    setValue(0);
}

void TNumEdit::setDecimals(int decimals)
{
    const double current = value();
    decimals_ = std::clamp(decimals, 0, 255);
    setValue(current);
}

void TNumEdit::setShowSeparator(bool on)
{
    showSeparator_ = on;
    update();
}

double TNumEdit::value() const
{
    return numedit::textToNumber(text(), ds());
}

void TNumEdit::setValue(double value)
{
    setText(numedit::formatFixed(value, decimals_, ds()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment)
{
    QLineEdit::setAlignment(alignment);
    if (hasFocus())
        selectAll();
    update();
}

bool TNumEdit::valueInRange() const
{
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double v = value();
    return minValue_ <= v && v <= maxValue_;
}

QString TNumEdit::paintedText() const
{
    const double v = value();
    return showSeparator_ ? numedit::formatGrouped(v, decimals_, ds(), numedit::thousandsSeparator())
                          : numedit::formatFixed(v, decimals_, ds());
}

QChar TNumEdit::typedCharacter(const QKeyEvent* event) const
{
    // The keys that produce a character in an edit; the others (arrows,
    // Home, End, Delete, function keys) keep the edit's own handling.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::AltModifier)
        return {};
    switch (event->key()) {
    case Qt::Key_Backspace: return numedit::kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(u'\r');
    case Qt::Key_Escape: return QChar(u'\x1b');
    case Qt::Key_Delete: return {};
    default: break;
    }
    if (mods & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
        return {};
    }
    const QString text = event->text();
    if (text.isEmpty())
        return {};
    const QChar c = text.at(0);
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return {};
    return c;
}

bool TNumEdit::fitsWidth(const QString& candidate) const
{
    // The edit does not scroll: what does not fit its visible width is not typed.
    if (!isVisible())
        return true;
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    // 2 px: the edit's own margin on each side of its text.
    return fontMetrics().horizontalAdvance(candidate) <= contents.width() - 4;
}

numedit::EditState TNumEdit::editState() const
{
    return {text(), hasSelectedText() ? selectionStart() : cursorPosition(),
            static_cast<int>(selectedText().size())};
}

void TNumEdit::applyState(const numedit::EditState& before, const numedit::EditState& after, bool fromClipboard)
{
    if (!fromClipboard && after.text.size() > before.text.size() && !fitsWidth(after.text))
        return;
    if (after.text != text())
        setText(after.text);
    if (after.selLength > 0)
        setSelection(after.selStart, after.selLength);
    else
        setCursorPosition(after.selStart);
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {  // Shift+Insert too
        event->accept();
        ui::runGuarded([&] { pasteThroughRules(); });
        return;
    }
    QChar key = typedCharacter(event);
    if (isReadOnly() && key != numedit::kCopy) {
        // Moving the caret and selecting only; the platform's edit ignores the rest.
        if (key.isNull())
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    ui::runGuarded([&] {
        if (OnKeyPress) {
            OnKeyPress(*this, key);
            if (key.isNull())
                return;
        }
        const numedit::EditState before = editState();
        const numedit::KeyResult r = numedit::pressKey(before, key, decimals_, ds());
        if (r.beep) {
            ui::beep();
            return;
        }
        applyState(before, r.state, !r.clipboard.isNull());
        if (r.clipboard == numedit::kCopy)
            copy();
        else if (r.clipboard == numedit::kPaste)
            pasteThroughRules();
        else if (r.clipboard == numedit::kCut)
            cut();
    });
}

void TNumEdit::typeText(const QString& incoming)
{
    if (isReadOnly() || incoming.isEmpty())
        return;
    const numedit::EditState before = editState();
    const numedit::KeyResult r =
        numedit::typeText(before, incoming, decimals_, ds(), numedit::thousandsSeparator());
    if (r.beep)
        ui::beep();
    applyState(before, r.state, false);
}

void TNumEdit::pasteThroughRules()
{
    if (const QClipboard* clipboard = QGuiApplication::clipboard())
        typeText(clipboard->text());
}

void TNumEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text composed in an input method arrives here instead of as keys; the
    // composition in progress is not shown, only its committed text counts.
    event->accept();
    const QString committed = event->commitString();
    ui::runGuarded([&] { typeText(committed); });
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The menu's paste goes through the key rules like every other paste.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this] { ui::runGuarded([this] { pasteThroughRules(); }); });
    }
    // Undo and redo could bring back a text the rules never saw.
    for (const char* name : {"edit-undo", "edit-redo"})
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name)))
            a->setEnabled(false);
    menu->exec(event->globalPos());
    event->accept();
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (returningFocus_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        // Back from another window or a menu, or put back by the range check:
        // the user never left the control.
        QLineEdit::focusInEvent(event);
        if (returningFocus_)
            selectAll();
        return;
    }
    const QString fixed = numedit::formatFixed(value(), decimals_, ds());
    if (fixed != text())
        setText(fixed);
    QLineEdit::focusInEvent(event);
    if (OnEnter)
        ui::runGuarded([&] { OnEnter(*this); });
    selectAll();
    selectAllOnClick_ = reason == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // Qt gives the focus before the press arrives: the press that brought the
    // focus selects all, later ones only place the caret.
    if (selectAllOnClick_) {
        selectAllOnClick_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    selectAllOnClick_ = false;
    const Qt::FocusReason reason = event->reason();
    if (returningFocus_ || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason || !isVisible() || !window()->isVisible()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    if (valueInRange()) {
        QLineEdit::focusOutEvent(event);
        update();
        if (OnExit)
            ui::runGuarded([&] { OnExit(*this); });
        return;
    }
    ui::runGuarded([&] {
        if (OnOutOfRange)
            OnOutOfRange(*this);
        else
            ui::beep();
    });
    returningFocus_ = true;
    setFocus(Qt::OtherFocusReason);
    returningFocus_ = false;
    selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // The value stands where the edit puts its own text, so that it does not
    // jump when the focus comes or goes: the edit keeps a 2 px margin on each
    // side, centres its line vertically and reserves 1 px for the caret.
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    const QFontMetrics fm = fontMetrics();
    const QRect line(contents.x() + 2, contents.y() + (contents.height() - fm.height() + 1) / 2,
                     contents.width() - 4, fm.height());
    const QString shown = paintedText();
    const int used = fm.horizontalAdvance(shown) + 1;
    int x = line.x();
    switch (alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: x = line.x() + line.width() - used - 1; break;
    case Qt::AlignHCenter: x = line.x() + (line.width() - used) / 2; break;
    default: break;
    }
    painter.setClipRect(contents);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::Text));
    painter.drawText(QPoint(x, line.y() + fm.ascent()), shown);
}

} // namespace forms
