#pragma once
// Display formats of data fields and sums.
//
// Number patterns: up to three sections "positive;negative;zero" made of
// '#' and '0' digit places, ',' for digit grouping, '.' before the decimals
// and literal text ("#,0;-#,0", "#,0.0;-#,0.0", "0.00 kg"). Without a
// negative section a negative number takes the positive section with a
// leading minus. Separators come from the locale: pt_BR writes "1.234,5".
//
// Date patterns: d dd, m mm, yy yyyy, h hh, n nn (minutes), s ss; "m" or
// "mm" right after an hour is the minutes; everything else is literal
// ("dd/mm/yyyy h:nn" gives "05/03/2024 7:05").

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace report {

QString formatNumber(double value, const QString& pattern, const QLocale& locale);
QString formatDateTime(const QDateTime& value, const QString& pattern);

// A value as a field prints it: numbers with their pattern (without one,
// integers plain and other numbers in their shortest form, both with the
// locale's decimal separator), dates with their pattern or the short date
// pattern, text as it stands; null as nothing.
QString formatValue(const QVariant& value, const QString& pattern, const QLocale& locale,
                    const QString& shortDatePattern);

// True for a value that a blank-when-zero field leaves empty.
bool isZero(const QVariant& value);

} // namespace report
