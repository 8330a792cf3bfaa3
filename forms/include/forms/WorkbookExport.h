#pragma once
// Writing the rows of a data set into the first sheet of a workbook, the two
// ways the print window offers:
//   - by field type (the export window's way): a header of display names,
//     then numbers, date-times with their built-in formats, and text;
//   - by what each value's text reads as under the user's regional settings
//     (the way of the spreadsheet program's automation), with the column
//     widths that way sets.
// Both leave the data set after its last row.

#include "report/DataCursor.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace forms {

class WorkbookWriter;

// The short date format of the module.
inline constexpr char16_t kShortDatePattern[] = u"dd/MM/yyyy";

// A field's display name: the field name (the data sets of this module set no labels).
QString displayLabel(const report::DataCursor& data, int field);

// A field value as the field displays it: numbers in the user's regional
// form without digit grouping, date-times in the short date format with the
// time when there is one, a blob as "(BLOB)", nothing for null.
QString displayText(report::FieldType type, const QVariant& value, const QLocale& locale);

// A date or date-time value as the module's day count (day 0 is 30 December 1899).
double toDays(const QVariant& value);

// A text read as a date in the short date format, optionally followed by a
// time ("h:mm" or "h:mm:ss"); nullopt when it is none.
std::optional<double> readDate(const QString& text);

// By field type, into sheet 0 from row 1: floating-point and integer fields
// as numbers (0 when null), date-times as date-time cells (the zero
// date-time when null) with the built-in format their value calls for,
// everything else as its display text.
void writeRowsByType(WorkbookWriter& workbook, report::DataCursor& data);

// By the text of each value, into sheet 0: only the first `columns` fields
// (all of them when 0). The header comes with the first record, so a data
// set without rows leaves the sheet empty. A column narrower than a display
// name becomes its length + 3 wide, one narrower than a value's text its
// length + 10. Throws std::out_of_range when `columns` exceeds the fields.
void writeRowsByText(WorkbookWriter& workbook, report::DataCursor& data, int columns,
                     const QLocale& locale);

} // namespace forms
