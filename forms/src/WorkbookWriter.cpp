/*
 * Keeps a workbook in memory and writes it to an xlsx file through libxlsxwriter only when save is
 * called. The model is a list of sheets, each holding cells keyed by (row, column) and column
 * widths keyed by column. Each edit finds its sheet through sheetAt, which throws WorkbookError
 * for an index out of range; put also refuses negative positions and replaces any earlier cell at
 * the same spot. save rebuilds every sheet in a library workbook on the staging file of a
 * files::OutputFile, closes the workbook so the file is written, and only then commits; every
 * failure surfaces as WorkbookError.
 */
#include "forms/WorkbookWriter.h"

#include <xlsxwriter.h>

#include "files/OutputFile.h"

#include <QFile>

#include <cerrno>
#include <cmath>

namespace forms {

namespace {

// 24 × 60 × 60 × 1000, so the time of day can be compared at whole-millisecond resolution.
constexpr double kMillisecondsPerDay = 86400000.0;

std::string utf8(const QString& s)
{
    // The library takes names and strings as UTF-8 bytes, which toStdString gives.
    return s.toStdString();
}

[[noreturn]] void fail(const std::string& what)
{
    throw WorkbookError(what);
}

// Any library code other than success becomes a WorkbookError reading "doing: " followed by the
// library's own message.
void check(lxw_error error, const char* doing)
{
    if (error != LXW_NO_ERROR)
        fail(std::string(doing) + ": " + lxw_strerror(error));
}

// One workbook being written; closing frees the library's workbook also on failure.
class OpenWorkbook {
public:
    // A null result from workbook_new means the library could not create the workbook; the path
    // goes through the file system's encoding first.
    explicit OpenWorkbook(const QString& path)
        : workbook_(workbook_new(QFile::encodeName(path).constData()))
    {
        if (!workbook_)
            fail("the workbook could not be created");
    }
    ~OpenWorkbook()
    {
        if (workbook_)
            workbook_close(workbook_);
    }
    // A copy would close and free the same library workbook twice.
    OpenWorkbook(const OpenWorkbook&) = delete;
    OpenWorkbook& operator=(const OpenWorkbook&) = delete;

    lxw_workbook* get() const { return workbook_; }

    // The one format per built-in number format, made when first needed.
    lxw_format* numberFormat(int builtin)
    {
        // Formats are cached by built-in index, so every date-time cell with the same format
        // shares one library format instead of adding one per cell.
        auto it = formats_.find(builtin);
        if (it != formats_.end())
            return it->second;
        lxw_format* format = workbook_add_format(workbook_);
        if (!format)
            fail("the workbook could not hold another cell format");
        // The library takes the built-in index as a byte.
        format_set_num_format_index(format, static_cast<uint8_t>(builtin));
        formats_.emplace(builtin, format);
        return format;
    }

    // Writes the file. The library reports a failed write by its own code
    // only; the operating system's reason, when there is one, says more.
    void close()
    {
        // The pointer is cleared before closing, so the destructor does not close the workbook a
        // second time when this throws.
        lxw_workbook* w = workbook_;
        workbook_ = nullptr;
        // Cleared first, so a nonzero errno afterwards comes from this close and not from an
        // earlier call.
        errno = 0;
        const lxw_error error = workbook_close(w);
        if (error != LXW_NO_ERROR && errno != 0)
            fail(std::string("writing the workbook: ") + files::systemReason(errno));
        // Reached with an error only when errno stayed zero; then the library's own message is all
        // there is.
        check(error, "writing the workbook");
    }

private:
    lxw_workbook* workbook_;
    std::map<int, lxw_format*> formats_;
};

} // namespace

// The fraction is rounded to whole milliseconds. 45356.25 gives 21600000 and so kDateTimeFormat;
// 0.5 gives kTimeFormat; 45356.9999999999 rounds up to a full day and so gives kDateFormat. fabs
// and trunc make negatives behave alike: -0.25 truncates to -0.0, which equals 0.0, giving
// kTimeFormat.
int dateTimeFormatOf(double days)
{
    const double whole = std::trunc(days);
    const double timeOfDay = std::round(std::fabs(days - whole) * kMillisecondsPerDay);
    if (timeOfDay == 0.0 || timeOfDay == kMillisecondsPerDay)
        return kDateFormat;
    if (whole == 0.0)
        return kTimeFormat;
    return kDateTimeFormat;
}

WorkbookWriter::WorkbookWriter()
{
    // A new writer starts with one sheet, so sheet 0 is usable at once.
    sheets_.push_back(Sheet{QStringLiteral("Sheet1"), {}, {}});
}

QStringList WorkbookWriter::sheetNames() const
{
    QStringList names;
    for (const Sheet& s : sheets_)
        names << s.name;
    return names;
}

WorkbookWriter::Sheet& WorkbookWriter::sheetAt(int sheet)
{
    if (sheet < 0 || sheet >= sheetCount())
        fail("no worksheet " + std::to_string(sheet));
    return sheets_[static_cast<std::size_t>(sheet)];
}

const WorkbookWriter::Sheet& WorkbookWriter::sheetAt(int sheet) const
{
    // The const overload reuses the bounds check of the other; that one only reads.
    return const_cast<WorkbookWriter*>(this)->sheetAt(sheet);
}

void WorkbookWriter::setSheetName(int sheet, const QString& name)
{
    sheetAt(sheet).name = name;
}

void WorkbookWriter::appendSheet()
{
    // The number counts the new sheet too: with one sheet present, the appended one is named
    // Sheet2.
    sheets_.push_back(Sheet{QStringLiteral("Sheet%1").arg(sheetCount() + 1), {}, {}});
}

void WorkbookWriter::clearSheet(int sheet)
{
    Sheet& s = sheetAt(sheet);
    // Cells and widths are dropped; the name stays.
    s.cells.clear();
    s.widths.clear();
}

void WorkbookWriter::put(int sheet, int row, int column, Cell cell)
{
    if (row < 0 || column < 0)
        fail("a cell before the first row or column");
    sheetAt(sheet).cells.insert_or_assign(std::pair{row, column}, std::move(cell));
}

void WorkbookWriter::writeNumber(int sheet, int row, int column, double value)
{
    // The format has no way to hold NaN or infinity: it would make the file unreadable.
    if (!std::isfinite(value))
        fail("a number the workbook cannot hold");
    put(sheet, row, column, value);
}

void WorkbookWriter::writeText(int sheet, int row, int column, const QString& text)
{
    // Empty text removes the cell instead of storing an empty string.
    if (text.isEmpty()) {
        sheetAt(sheet).cells.erase(std::pair{row, column});
        return;
    }
    put(sheet, row, column, text);
}

void WorkbookWriter::writeDateTime(int sheet, int row, int column, double days, int builtinFormat)
{
    if (!std::isfinite(days))
        fail("a date-time the workbook cannot hold");
    // Only the built-in index is stored; its library format is made at save.
    put(sheet, row, column, DateTimeCell{days, builtinFormat});
}

double WorkbookWriter::columnWidth(int sheet, int column) const
{
    const Sheet& s = sheetAt(sheet);
    auto it = s.widths.find(column);
    // Columns never given a width report kDefaultColumnWidth.
    return it == s.widths.end() ? kDefaultColumnWidth : it->second;
}

void WorkbookWriter::setColumnWidth(int sheet, int column, double width)
{
    if (column < 0)
        fail("a column before the first");
    sheetAt(sheet).widths[column] = width;
}

const WorkbookWriter::Cell* WorkbookWriter::cell(int sheet, int row, int column) const
{
    const Sheet& s = sheetAt(sheet);
    auto it = s.cells.find(std::pair{row, column});
    // Null when nothing is stored at that spot.
    return it == s.cells.end() ? nullptr : &it->second;
}

void WorkbookWriter::save(const QString& path) const
{
    // An empty path is refused before any file is touched.
    if (path.isEmpty())
        fail("no file name for the workbook");
    try {
        // Written as every output file is (files/OutputFile.h): beside a
        // regular file and renamed over it once complete, keeping its
        // permissions; in place for a device or FIFO; through a link.
        files::OutputFile file(QFile::encodeName(path).toStdString());
        {
            // The library writes into the staging file. If anything throws inside this block, book
            // is destroyed before file, and file is never committed.
            OpenWorkbook book(QFile::decodeName(QByteArray::fromStdString(file.stagingFile())));
            for (const Sheet& sheet : sheets_) {
                const std::string name = utf8(sheet.name);
                // A null worksheet means the library refused the name.
                lxw_worksheet* ws = workbook_add_worksheet(book.get(), name.c_str());
                if (!ws)
                    fail("the worksheet name \"" + name + "\" is not allowed");
                for (const auto& [column, width] : sheet.widths)
                    check(worksheet_set_column(ws, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                                               nullptr),
                          "setting a column width");
                for (const auto& [at, value] : sheet.cells) {
                    const auto row = static_cast<lxw_row_t>(at.first);
                    const auto col = static_cast<lxw_col_t>(at.second);
                    // A number is written plain, a text as UTF-8 bytes, and a date-time as its day
                    // count with the shared format of its built-in index.
                    if (const double* number = std::get_if<double>(&value)) {
                        check(worksheet_write_number(ws, row, col, *number, nullptr), "writing a number");
                    } else if (const QString* text = std::get_if<QString>(&value)) {
                        const std::string bytes = utf8(*text);
                        check(worksheet_write_string(ws, row, col, bytes.c_str(), nullptr), "writing a text");
                    } else {
                        const auto& dt = std::get<DateTimeCell>(value);
                        check(worksheet_write_number(ws, row, col, dt.days, book.numberFormat(dt.format)),
                              "writing a date-time");
                    }
                }
            }
            // Closed here rather than by the destructor, so a failed write is reported.
            book.close();
        }
        // Reached only once the workbook has been written completely.
        file.commit();
    } catch (const files::FileError& e) {
        // File errors from OutputFile take the WorkbookError form; a WorkbookError thrown inside
        // passes through unchanged.
        fail("the workbook could not be written: " + e.reason());
    }
}

} // namespace forms
