/*
 * Converts the rows of a data cursor into cells of sheet 0 of a workbook, writing the field names
 * in row 0 and one record per row after that. writeRowsByType picks each cell's kind from the
 * field type. writeRowsByText first renders each value as display text, widens columns to fit, and
 * turns text that reads as a number or a d/m/yyyy date back into numeric or date cells. Dates are
 * stored as serial day counts from 1899-12-30, with the time of day as the fraction.
 */
#include "forms/WorkbookExport.h"

#include "forms/WorkbookWriter.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <stdexcept>
#include <string>

namespace forms {

namespace {

using report::FieldType;

// 24 × 60 × 60 × 1000, used to turn a time of day into a fraction of a day and back.
constexpr double kMillisecondsPerDay = 86400000.0;

// Serial day 0: 1900-01-01 has the serial 2.
const QDate& dayZero()
{
    static const QDate d(1899, 12, 30);
    return d;
}

// A day count and a time of day as the module's date-time. Before day 0 the
// time of day counts away from zero, as the module's date-times do.
double combine(qint64 day, int millisecondsOfDay)
{
    // For example, day -1 at 06:00 gives -1.25 rather than -0.75, and day 2 at 12:00 gives 2.5.
    const double fraction = millisecondsOfDay / kMillisecondsPerDay;
    return day < 0 ? static_cast<double>(day) - fraction : static_cast<double>(day) + fraction;
}

QLocale numberLocale(const QLocale& locale)
{
    QLocale l = locale;
    // Display text has no grouping, and text that contains a group separator does not read as a
    // number.
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// A text that reads as a finite number under the locale.
std::optional<double> readNumber(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double v = numberLocale(locale).toDouble(text, &ok);
    // Text such as "inf" parses but is not finite, so it stays text.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isNumeric(FieldType type)
{
    return type == FieldType::Number || type == FieldType::Integer;
}

} // namespace

// The field's name as the cursor reports it, used for the label row.
QString displayLabel(const report::DataCursor& data, int field)
{
    return data.fieldName(field);
}

double toDays(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return static_cast<double>(dayZero().daysTo(value.toDate()));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return combine(dayZero().daysTo(dt.date()), dt.time().msecsSinceStartOfDay());
    }
    default:
        return value.toDouble();
    }
}

QString displayText(FieldType type, const QVariant& value, const QLocale& locale)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Number:
        // Up to 15 significant digits, so 0.1 is shown as "0.1" rather than with a long binary
        // tail.
        return numberLocale(locale).toString(value.toDouble(), 'g', 15);
    case FieldType::Integer:
        return numberLocale(locale).toString(value.toLongLong());
    case FieldType::DateTime: {
        const double days = toDays(value);
        const double whole = std::trunc(days);
        const QDate date = dayZero().addDays(static_cast<qint64>(whole));
        // The magnitude of the fraction is used, matching combine: -1.25 gives 1899-12-29 and
        // 21600000 ms, shown as 06:00:00.
        const int ms = static_cast<int>(std::round(std::fabs(days - whole) * kMillisecondsPerDay));
        const QString datePart = date.toString(QString::fromUtf16(kShortDatePattern));
        // A fraction that rounds to a whole day, such as 0.9999999999, shows only the date, which
        // is not moved to the next day.
        if (ms == 0 || ms >= static_cast<int>(kMillisecondsPerDay))
            return datePart;
        return datePart + QLatin1Char(' ') +
               QTime::fromMSecsSinceStartOfDay(ms).toString(QStringLiteral("hh:mm:ss"));
    }
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Text:
    case FieldType::Unknown:
        break;
    }
    return value.toString();
}

// Accepts day/month/four-digit year with an optional hh:mm or hh:mm:ss, surrounded by any
// whitespace. An impossible date such as 31/2/2024 or an hour of 25 gives nullopt.
std::optional<double> readDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The captures are day, month, year in that order: "5/3/2024 14:30" is 5 March 2024, plus
    // 52200000 ms.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    if (m.hasCaptured(4)) {
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(),
                         m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
        ms = time.msecsSinceStartOfDay();
    }
    return combine(dayZero().daysTo(date), ms);
}

void writeRowsByType(WorkbookWriter& workbook, report::DataCursor& data)
{
    const QLocale locale;
    // first() rewinds the cursor and, on an open-query cursor, fails first if the query is closed.
    data.first();
    const int fields = data.fieldCount();
    for (int c = 0; c < fields; ++c)
        workbook.writeText(0, 0, c, displayLabel(data, c));
    int row = 1;
    for (; !data.eof(); data.next(), ++row) {
        for (int c = 0; c < fields; ++c) {
            const FieldType type = data.fieldType(c);
            const QVariant value = data.value(c);
            if (isNumeric(type)) {
                // A null number is written as 0 and a null date as day 0, so every cell in these
                // columns gets a value.
                workbook.writeNumber(0, row, c, value.isNull() ? 0.0 : value.toDouble());
            } else if (type == FieldType::DateTime) {
                const double days = value.isNull() ? 0.0 : toDays(value);
                // The cell format comes from the value, so a whole day count can be shown
                // differently from one with a time of day.
                workbook.writeDateTime(0, row, c, days, dateTimeFormatOf(days));
            } else {
                workbook.writeText(0, row, c, displayText(type, value, locale));
            }
        }
    }
}

void writeRowsByText(WorkbookWriter& workbook, report::DataCursor& data, int columns,
                     const QLocale& locale)
{
    data.first();
    const int fields = data.fieldCount();
    // 0 means every field; for example, 5 asked of 3 fields throws out_of_range before anything is
    // written.
    const int n = columns == 0 ? fields : columns;
    if (n > fields)
        throw std::out_of_range("the export asks for " + std::to_string(n) +
                                " columns of a data set with " + std::to_string(fields) +
                                " fields");
    bool firstRecord = true;
    // Labels and their widths are written while the first record is read, so an empty data set
    // leaves the sheet without the label row.
    for (int row = 1; !data.eof(); data.next(), ++row, firstRecord = false) {
        for (int c = 0; c < n; ++c) {
            if (firstRecord) {
                const QString label = displayLabel(data, c);
                // A column narrower than its label is set to the label length plus 3.
                if (workbook.columnWidth(0, c) < label.size())
                    workbook.setColumnWidth(0, c, label.size() + 3);
                workbook.writeText(0, 0, c, label);
            }
            const FieldType type = data.fieldType(c);
            const QVariant value = data.value(c);
            const QString text = displayText(type, value, locale);
            // Non-null values widen the column to their text length plus 10 whenever the current
            // width is smaller.
            if (!value.isNull() && workbook.columnWidth(0, c) < text.size())
                workbook.setColumnWidth(0, c, text.size() + 10);

            // Cells are tried in this order: a non-null numeric field, text that reads as a
            // number, a non-null date field, text that reads as a date, and finally plain text. A
            // null number gives empty text, which matches none of these and is written as an empty
            // text cell.
            if (isNumeric(type) && !value.isNull()) {
                workbook.writeNumber(0, row, c, value.toDouble());
            } else if (const auto number = readNumber(text, locale)) {
                workbook.writeNumber(0, row, c, *number);
            } else if (type == FieldType::DateTime && !value.isNull()) {
                const double days = toDays(value);
                workbook.writeDateTime(0, row, c, days, dateTimeFormatOf(days));
            } else if (const auto days = readDate(text)) {
                workbook.writeDateTime(0, row, c, *days, dateTimeFormatOf(*days));
            } else {
                workbook.writeText(0, row, c, text);
            }
        }
    }
}

} // namespace forms
