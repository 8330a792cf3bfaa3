#include "quarters/DateField.h"

#include "ui/Dialogs.h"

#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>

namespace quarters {

namespace {

// The module's short date format, as Qt writes it.
const QString kShortDate = QStringLiteral("dd/MM/yyyy");
// Digits only, each optional, so that the field can be emptied; '_' shows the blanks.
const QString kMask = QStringLiteral("99/99/9999;_");
// A field holding what is not a date says so in red.
const QColor kInvalidText(0xC0, 0x00, 0x00);

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c.isDigit())
            digits += c;
    return digits;
}

} // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(kMask);
}

QString DateField::format(dbaccess::DateTime day)
{
    const dbaccess::CivilDateTime c = dbaccess::toCivil(dbaccess::dateOnly(day));
    return QDate(c.year, c.month, c.day).toString(kShortDate);
}

int DateField::yearInWindow(int twoDigitYear, int referenceYear)
{
    const int century = referenceYear - referenceYear % 100;
    int year = century + twoDigitYear;
    if (year > referenceYear + 49)
        year -= 100;
    else if (year < referenceYear - 50)
        year += 100;
    return year;
}

std::optional<dbaccess::DateTime> DateField::parse(const QString& text, int referenceYear)
{
    // dd/mm/ then four digits, or two followed by the mask's blanks (or nothing).
    QString t = text;
    while (t.endsWith(u'_') || t.endsWith(u' '))
        t.chop(1);
    if (t.size() != kShortDate.size() && t.size() != kShortDate.size() - 2)
        return std::nullopt;
    if (t.at(2) != u'/' || t.at(5) != u'/' || digitsOf(t).size() != t.size() - 2)
        return std::nullopt;
    const int dayOfMonth = t.mid(0, 2).toInt();
    const int month = t.mid(3, 2).toInt();
    int year = t.mid(6).toInt();
    if (t.size() == kShortDate.size() - 2)
        year = yearInWindow(year, referenceYear > 0 ? referenceYear : QDate::currentDate().year());
    const QDate d(year, month, dayOfMonth);
    if (!d.isValid())
        return std::nullopt;
    return dbaccess::toDateTime({d.year(), d.month(), d.day()});
}

bool DateField::maskIsBlank() const
{
    for (const QChar c : displayText())
        if (c.isDigit())
            return false;
    return true;
}

void DateField::setDate(std::optional<dbaccess::DateTime> value)
{
    if (value)
        value = dbaccess::dateOnly(*value);
    setText(value ? format(*value) : QString());
    markInvalid(false);
    store(value);
}

void DateField::commit()
{
    if (maskIsBlank()) {
        markInvalid(false);
        store(std::nullopt);
        return;
    }
    if (const auto day = parse(displayText())) {
        // A two-digit year is shown as the year it was read as.
        if (displayText() != format(*day))
            setText(format(*day));
        markInvalid(false);
        store(day);
        return;
    }
    // Kept for correction: emptying it would lose what was typed and make
    // the request report the date as missing.
    if (!invalid_)
        ui::beep();
    markInvalid(true);
    store(std::nullopt);
}

void DateField::store(std::optional<dbaccess::DateTime> value)
{
    if (value == date_)
        return;
    date_ = value;
    emit dateChanged();
}

void DateField::markInvalid(bool invalid)
{
    if (invalid == invalid_)
        return;
    invalid_ = invalid;
    QPalette p = palette();
    p.setColor(QPalette::Text, invalid ? kInvalidText : QPalette().color(QPalette::Text));
    setPalette(p);
    setToolTip(invalid ? QStringLiteral("Data inválida") : QString());
}

void DateField::focusOutEvent(QFocusEvent* event)
{
    commit();
    QLineEdit::focusOutEvent(event);
}

void DateField::keyPressEvent(QKeyEvent* event)
{
    // Enter normally moves on (the window's Enter rule); where it reaches the
    // field, it confirms the date all the same.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commit();
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.at(0).isDigit() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The mask writes a digit over the one under the caret and steps over
    // the slashes; past the year's last digit there is no place left, and a
    // digit that goes nowhere must not go unnoticed.
    if (digit && !hasSelectedText() && cursorPosition() >= kShortDate.size()) {
        ui::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace quarters
