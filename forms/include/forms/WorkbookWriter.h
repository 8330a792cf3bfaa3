#pragma once
// The workbook writer of the print window (XLS): an Office Open XML workbook
// kept in memory for the life of its owner and written out whole on every
// save. Keeping the sheet list between saves is what makes a second export
// from the same window carry one more empty sheet.
//
// Rows and columns count from 0 (row 0 is the sheet's row 1, column 0 is
// column A). Date-times are the module's day counts (day 0 is 30 December
// 1899), written as the spreadsheet's serial numbers unchanged: the two agree
// from 1 March 1900 on.

#include <QString>
#include <QStringList>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace forms {

// The workbook could not be written (folder missing or read-only, a value the
// format cannot hold, a sheet name it refuses, ...).
class WorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Built-in number formats of the Office Open XML standard for date-times.
inline constexpr int kDateFormat = 14;      // date only
inline constexpr int kTimeFormat = 20;      // time only (h:mm)
inline constexpr int kDateTimeFormat = 22;  // date and time

// The format a date-time value takes: 14 without a time of day (the zero
// date-time included), 20 without a date part, 22 with both. The time of day
// is judged to the millisecond.
int dateTimeFormatOf(double days);

// The width of a column nobody has set, in characters of the default font.
inline constexpr double kDefaultColumnWidth = 8.43;

class WorkbookWriter {
public:
    struct DateTimeCell {
        double days = 0.0;
        int format = kDateFormat;
        friend bool operator==(const DateTimeCell&, const DateTimeCell&) = default;
    };
    using Cell = std::variant<double, QString, DateTimeCell>;

    // A workbook of one empty sheet, "Sheet1".
    WorkbookWriter();

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    QStringList sheetNames() const;
    void setSheetName(int sheet, const QString& name);
    // Appends an empty sheet with the writer's default name: "Sheet" followed
    // by the number of sheets after the append.
    void appendSheet();
    // Empties a sheet (cells and column widths); its name stays.
    void clearSheet(int sheet);

    void writeNumber(int sheet, int row, int column, double value);
    // An empty text leaves the cell empty.
    void writeText(int sheet, int row, int column, const QString& text);
    void writeDateTime(int sheet, int row, int column, double days, int builtinFormat);

    double columnWidth(int sheet, int column) const;
    void setColumnWidth(int sheet, int column, double width);

    // The cell as it will be written; nullptr for an empty cell.
    const Cell* cell(int sheet, int row, int column) const;

    // Writes the whole workbook to path as every output file is written
    // (files/OutputFile.h): a regular file, new or existing, under a
    // temporary name in the same folder, renamed only when complete and
    // keeping an existing file's permissions, so a failure never leaves a
    // half-written workbook at path, nor takes an earlier one away; a device
    // or FIFO in place; a symbolic link followed. Throws WorkbookError, with
    // the operating system's reason when there is one.
    void save(const QString& path) const;

private:
    struct Sheet {
        QString name;
        std::map<std::pair<int, int>, Cell> cells;  // (row, column), in writing order
        std::map<int, double> widths;
    };
    Sheet& sheetAt(int sheet);
    const Sheet& sheetAt(int sheet) const;
    void put(int sheet, int row, int column, Cell cell);

    std::vector<Sheet> sheets_;
};

} // namespace forms
