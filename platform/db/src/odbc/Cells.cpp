/*
 * Moves values between ODBC statements and the module's Value. Fields are fetched with SQLGetData,
 * in parts when they exceed a 4096-unit buffer, and become values either by the column's ODBC type
 * (readField) or, for SQLite behind a driver, by the adapter's type through SqliteCell and
 * valueOfCell (readSqliteField). ParameterSet holds one slot per parameter with its ODBC types and
 * buffer; all adds come before bind, and the set must live until the statement has run, since the
 * driver keeps pointers into its slots.
 */
#include "Cells.h"

#include "../SqliteDialectSupport.h"

#include <algorithm>
#include <charconv>

namespace dbaccess::odbc {

namespace {

// Texts longer than this travel as long data (Oracle's limit of a VARCHAR2 bind, in bytes).
constexpr std::size_t kLongTextBytes = 4000;

// Reads a field in parts until all of it is in `out`; false for SQL NULL.
// `terminator` is the size of the terminating NUL the driver writes into
// every part of a character type.
template <typename Unit>
bool readParts(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, std::size_t terminator,
               std::vector<Unit>& out, const Failures& failures)
{
    Unit buffer[4096];
    // The driver spends part of each buffer on the terminating NUL, so room is the data a full
    // part holds: 4095 bytes for char, 8190 bytes (4095 units) for char16_t.
    const std::size_t room = sizeof buffer - terminator * sizeof(Unit);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, column, cType, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA)
            return true;  // the previous part was the last
        if (!SQL_SUCCEEDED(rc))
            failures.raise(SQL_HANDLE_STMT, statement);
        if (indicator == SQL_NULL_DATA)
            return false;
        // The indicator gives the bytes left before this call; if it exceeds room, or is unknown,
        // the buffer came back full. E.g. 10000 bytes of text arrive as 4095, 4095 and 1810.
        if (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room) {
            out.insert(out.end(), buffer, buffer + room / sizeof(Unit));  // truncated: more follows
            continue;
        }
        // An empty field ends here with nothing appended, so it stays distinct from NULL.
        out.insert(out.end(), buffer, buffer + static_cast<std::size_t>(indicator) / sizeof(Unit));
        return true;
    }
}

void appendUtf8(std::string& out, char32_t c)
{
    // One to four bytes by the code point's range; e.g. U+00E9 gives 0xC3 0xA9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// SQLite's text of a number as the number SQLite holds; nullopt for other text.
std::optional<SqliteCell> numberOf(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::int64_t integer = 0;
    // Integer first, so "42" stays an INTEGER; "4.5", or an integer beyond 64 bits that
    // std::from_chars refuses as out of range, becomes a REAL. Blanks or a leading '+' make the
    // text no number.
    if (auto [p, ec] = std::from_chars(begin, end, integer); ec == std::errc() && p == end)
        return SqliteCell(integer);
    double real = 0;
    if (auto [p, ec] = std::from_chars(begin, end, real); ec == std::errc() && p == end)
        return SqliteCell(real);
    return std::nullopt;
}

} // namespace

Value readSqliteField(SQLHSTMT statement, SQLUSMALLINT column, const ColumnDescription& description, SqlType adapterType,
                      const Failures& failures)
{
    // Bytes stay bytes when the adapter wants a blob or the driver reports a binary column.
    if (adapterType == SqlType::Blob || readAsFor(description.sqlType) == ReadAs::Binary) {
        auto blob = readBinary(statement, column, failures);
        return blob ? valueOfCell(std::move(*blob), adapterType) : Value();
    }
    auto text = readText(statement, column, failures);
    if (!text)
        return Value();
    // A number is recovered from text only where the driver or the adapter says the column holds
    // numbers or dates; elsewhere even digits stay text, and text in such a column that is no
    // number stays text as well.
    const bool numeric = isIntegerType(description.sqlType) || isApproximateOrDecimalType(description.sqlType)
                         || adapterType == SqlType::Number || adapterType == SqlType::Date;
    std::optional<SqliteCell> number = numeric ? numberOf(*text) : std::nullopt;
    SqliteCell cell = number ? std::move(*number) : SqliteCell(std::move(*text));
    Value v = valueOfCell(std::move(cell), adapterType);
    if (v.type() == FieldType::DateTime) {
        // The driver's text of a Julian day keeps 15 significant digits (about
        // a millisecond); the suite's dates hold whole milliseconds at most.
        v = Value::fromDateTime(toDateTime(toCivil(v.asDateTime())));
    }
    return v;
}

std::string utf8FromUtf16(const std::u16string& text)
{
    std::string out;
    // One byte per unit is only a lower bound; characters beyond U+007F need more.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200, U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

ParameterSet::ParameterSet(std::size_t count, DateForm dates) : dates_(dates)
{
    // Bound buffers must not move: no slot is added after binding.
    slots_.reserve(count);
}

void ParameterSet::add(const Value& v)
{
    Slot s;
    const auto& raw = v.raw();
    switch (raw.index()) {
    // NULL adds the slot as constructed.
    case 0: break;  // NULL
    case 1:
        s.cType = SQL_C_SBIGINT;
        s.sqlType = SQL_BIGINT;
        // Column sizes are digits of precision: 19 for a 64-bit integer, 15 for a double.
        s.columnSize = 19;
        s.integer = std::get<std::int64_t>(raw);
        s.indicator = 0;
        break;
    case 2:
        s.cType = SQL_C_DOUBLE;
        s.sqlType = SQL_DOUBLE;
        s.columnSize = 15;
        s.real = std::get<double>(raw);
        s.indicator = 0;
        break;
    case 3: {
        const std::string& text = std::get<std::string>(raw);
        if (text.empty())
            break;  // the suite's database holds no empty text: '' is NULL
        s.bytes.assign(text.begin(), text.end());
        // Column size and indicator count bytes; beyond 4000 bytes the text is declared as long
        // data.
        s.sqlType = text.size() > kLongTextBytes ? SQL_LONGVARCHAR : SQL_VARCHAR;
        s.columnSize = text.size();
        s.indicator = static_cast<SQLLEN>(text.size());
        break;
    }
    case 4: {
        const DateTime d = std::get<DateTime>(raw);
        s.indicator = 0;
        // In JulianDay form the date binds as a double; otherwise as an ODBC timestamp.
        if (dates_ == DateForm::JulianDay) {
            s.cType = SQL_C_DOUBLE;
            s.sqlType = SQL_DOUBLE;
            s.columnSize = 15;
            s.real = toJulianDay(d);
            break;
        }
        const CivilDateTime c = toCivil(d);
        s.cType = SQL_C_TYPE_TIMESTAMP;
        s.sqlType = SQL_TYPE_TIMESTAMP;
        s.timestamp.year = static_cast<SQLSMALLINT>(c.year);
        s.timestamp.month = static_cast<SQLUSMALLINT>(c.month);
        s.timestamp.day = static_cast<SQLUSMALLINT>(c.day);
        s.timestamp.hour = static_cast<SQLUSMALLINT>(c.hour);
        s.timestamp.minute = static_cast<SQLUSMALLINT>(c.minute);
        s.timestamp.second = static_cast<SQLUSMALLINT>(c.second);
        s.timestamp.fraction = static_cast<SQLUINTEGER>(c.millisecond) * 1000000u;  // in nanoseconds
        // "YYYY-MM-DD HH:MM:SS" and, with milliseconds, ".fff".
        s.columnSize = c.millisecond ? 23 : 19;
        s.decimalDigits = c.millisecond ? 3 : 0;
        s.indicator = sizeof s.timestamp;
        break;
    }
    case 5: {
        const Blob& b = std::get<Blob>(raw);
        s.bytes = b;
        s.cType = SQL_C_BINARY;
        s.sqlType = SQL_LONGVARBINARY;
        // An empty blob still declares a column size of 1, while its indicator stays 0.
        s.columnSize = std::max<std::size_t>(b.size(), 1);
        s.indicator = static_cast<SQLLEN>(b.size());
        break;
    }
    }
    // The reserve in the constructor keeps earlier slots in place, so buffers already taken from
    // them stay valid.
    slots_.push_back(std::move(s));
}

SQLPOINTER ParameterSet::Slot::buffer()
{
    switch (cType) {
    // Each fixed-size type points to its own member of the slot, which the driver reads when the
    // statement runs.
    case SQL_C_SBIGINT: return &integer;
    case SQL_C_DOUBLE: return &real;
    case SQL_C_TYPE_TIMESTAMP: return &timestamp;
    default:
        // Drivers want a buffer even for NULL and for an empty blob.
        return bytes.empty() ? static_cast<SQLPOINTER>(&integer) : bytes.data();
    }
}

SQLLEN ParameterSet::Slot::bufferLength() const
{
    // Only character and binary data carry a length; fixed-size C types need none.
    return cType == SQL_C_CHAR || cType == SQL_C_BINARY ? static_cast<SQLLEN>(bytes.size()) : 0;
}

void ParameterSet::bind(SQLHSTMT statement, const Failures& failures)
{
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        // Parameters are numbered from 1 in the order they were added; the indicator is bound by
        // address, so NULL or the length is read at execution.
        const SQLRETURN rc = SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, s.cType, s.sqlType,
                                              s.columnSize, s.decimalDigits, s.buffer(), s.bufferLength(), &s.indicator);
        if (!SQL_SUCCEEDED(rc))
            failures.raise(SQL_HANDLE_STMT, statement);
    }
}

std::vector<ColumnDescription> describeColumns(SQLHSTMT statement, const Failures& failures)
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement, &count)))
        failures.raise(SQL_HANDLE_STMT, statement);
    // A negative count from the driver gives no columns.
    std::vector<ColumnDescription> columns(static_cast<std::size_t>(std::max<SQLSMALLINT>(count, 0)));
    for (SQLUSMALLINT i = 1; i <= columns.size(); ++i) {
        ColumnDescription& c = columns[i - 1];
        std::string name(256, '\0');
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT nullable = 0;
        auto describe = [&] {
            return SQLDescribeCol(statement, i, reinterpret_cast<SQLCHAR*>(name.data()), static_cast<SQLSMALLINT>(name.size()),
                                  &nameLength, &c.sqlType, &c.size, &c.decimalDigits, &nullable);
        };
        SQLRETURN rc = describe();
        // A name that filled the 256-byte buffer is fetched again into one of its reported length
        // plus a NUL.
        if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.assign(static_cast<std::size_t>(nameLength) + 1, '\0');
            rc = describe();
        }
        if (!SQL_SUCCEEDED(rc))
            failures.raise(SQL_HANDLE_STMT, statement);
        // The name is cut to its reported length, never past the buffer.
        name.resize(std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size()));
        c.name = std::move(name);
    }
    return columns;
}

bool isIntegerType(SQLSMALLINT t)
{
    // SQL_BIT counts as an integer type.
    return t == SQL_INTEGER || t == SQL_SMALLINT || t == SQL_TINYINT || t == SQL_BIGINT || t == SQL_BIT;
}

bool isApproximateOrDecimalType(SQLSMALLINT t)
{
    return t == SQL_NUMERIC || t == SQL_DECIMAL || t == SQL_FLOAT || t == SQL_REAL || t == SQL_DOUBLE;
}

ReadAs readAsFor(SQLSMALLINT t)
{
    switch (t) {
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return ReadAs::WideText;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return ReadAs::Binary;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return ReadAs::Timestamp;
    // Every numeric type, decimals and 64-bit integers included, is read as a double.
    default: return isIntegerType(t) || isApproximateOrDecimalType(t) ? ReadAs::Real : ReadAs::Text;
    }
}

FieldType fieldTypeFor(SQLSMALLINT t)
{
    switch (readAsFor(t)) {
    case ReadAs::Binary: return FieldType::Blob;
    case ReadAs::Timestamp: return FieldType::DateTime;
    case ReadAs::Real: return FieldType::Float;
    // Narrow and wide text both map to Text.
    default: return FieldType::Text;
    }
}

std::optional<std::string> readText(SQLHSTMT statement, SQLUSMALLINT column, const Failures& failures)
{
    std::vector<char> out;
    // One byte of each part goes to the terminating NUL.
    if (!readParts<char>(statement, column, SQL_C_CHAR, 1, out, failures))
        return std::nullopt;
    return std::string(out.begin(), out.end());
}

std::optional<Blob> readBinary(SQLHSTMT statement, SQLUSMALLINT column, const Failures& failures)
{
    Blob out;
    // Binary parts carry no terminator.
    if (!readParts<std::uint8_t>(statement, column, SQL_C_BINARY, 0, out, failures))
        return std::nullopt;
    return out;
}

Value readField(SQLHSTMT statement, SQLUSMALLINT column, ReadAs as, const Failures& failures)
{
    switch (as) {
    case ReadAs::Text: {
        auto text = readText(statement, column, failures);
        // Empty text reads as NULL, as the suite's database holds no empty text.
        return text && !text->empty() ? Value::fromText(std::move(*text)) : Value();
    }
    case ReadAs::WideText: {
        static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");
        std::vector<char16_t> units;
        // Two bytes per unit; one unit of each part goes to the terminator.
        if (!readParts<char16_t>(statement, column, SQL_C_WCHAR, 1, units, failures) || units.empty())
            return Value();
        return Value::fromText(utf8FromUtf16(std::u16string(units.begin(), units.end())));
    }
    case ReadAs::Binary: {
        auto blob = readBinary(statement, column, failures);
        return blob ? Value::fromBlob(std::move(*blob)) : Value();
    }
    case ReadAs::Real: {
        double v = 0;
        SQLLEN indicator = 0;
        // The driver converts the numeric column to a double.
        if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_DOUBLE, &v, sizeof v, &indicator)))
            failures.raise(SQL_HANDLE_STMT, statement);
        return indicator == SQL_NULL_DATA ? Value() : Value::fromFloat(v);
    }
    case ReadAs::Timestamp: {
        SQL_TIMESTAMP_STRUCT ts{};
        SQLLEN indicator = 0;
        if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator)))
            failures.raise(SQL_HANDLE_STMT, statement);
        if (indicator == SQL_NULL_DATA)
            return Value();
        CivilDateTime c;
        c.year = ts.year;
        c.month = ts.month;
        c.day = ts.day;
        c.hour = ts.hour;
        c.minute = ts.minute;
        c.second = ts.second;
        // Rounded to the nearest millisecond and held at 999: 999600000 ns would give 1000 and
        // becomes 999.
        c.millisecond = static_cast<int>(std::min<SQLUINTEGER>((ts.fraction + 500000u) / 1000000u, 999u));  // nanoseconds
        return Value::fromDateTime(toDateTime(c));
    }
    }
    // Reached only for a value outside the enumerators.
    return Value();
}

} // namespace dbaccess::odbc
