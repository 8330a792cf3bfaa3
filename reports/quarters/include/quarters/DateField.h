#pragma once
// A date field of a request window: masked input of a day as dd/mm/yyyy (the
// module's short date format), holding a whole day or nothing.
//
// What the user types is taken over when the field loses the focus (also when
// a toolbar click takes it away) or on Enter:
//   - a complete, real date becomes the field's day;
//   - a two-digit year ("02/11/26") is read in the century window below;
//   - an empty mask leaves the field without a day;
//   - anything else (31/02/2026, a date cut short) stays in the field as
//     typed, marked as not a date, so that the user can correct it; the field
//     then holds no day and the request names the field in its warning.
//
// Typing overwrites the digit under the caret wherever the caret was put,
// skipping the slashes, and never moves the other digits; a digit typed past
// the year's last one has no place and beeps.

#include "dbaccess/Value.h"

#include <QLineEdit>

#include <optional>

namespace quarters {

class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    // The day last taken over; nothing when the field is empty or holds a
    // text that is not a date.
    std::optional<dbaccess::DateTime> date() const { return date_; }
    bool isEmpty() const { return !date_.has_value(); }
    // True when the last text taken over is not a date (it is kept in the field).
    bool holdsInvalidText() const { return invalid_; }
    // Shows the whole day of value (the time of day is dropped), or an empty mask.
    void setDate(std::optional<dbaccess::DateTime> value);

    // Takes over the typed text as described above.
    void commit();

    // The text of a day as the field shows it: "05/11/2026".
    static QString format(dbaccess::DateTime day);
    // A complete, real date in that form, or with a two-digit year; nothing
    // otherwise. A two-digit year yy is the year ending in yy that lies
    // within 50 years before or 49 years after the reference year (the
    // current year unless given): in 2026, "26" is 2026, "75" is 2075, "76" is 1976.
    static std::optional<dbaccess::DateTime> parse(const QString& text, int referenceYear = 0);
    // The four-digit year of a two-digit one, in the window above.
    static int yearInWindow(int twoDigitYear, int referenceYear);

signals:
    // The field's day changed by commit() or setDate().
    void dateChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the mask holds no digit at all.
    bool maskIsBlank() const;
    void store(std::optional<dbaccess::DateTime> value);
    void markInvalid(bool invalid);

    std::optional<dbaccess::DateTime> date_;
    bool invalid_ = false;
};

} // namespace quarters
