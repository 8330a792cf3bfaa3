#pragma once
// Values across ODBC: the buffers that parameters are bound from, and the
// fields of a result row as the driver describes and returns them.

#include "Handles.h"

#include "dbaccess/Session.h"
#include "dbaccess/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbaccess::odbc {

// Turns the diagnostics of a failed call into the engine's exception.
class Failures {
public:
    virtual ~Failures() = default;
    [[noreturn]] virtual void raise(SQLSMALLINT handleType, SQLHANDLE handle) const = 0;
};

// How a date-time travels: as an ODBC timestamp, or as the REAL Julian day
// number that a SQLite database stores.
enum class DateForm { Timestamp, JulianDay };

// The values of one execution, each in a buffer of its own that stays put
// until the statement has run. One value per marker.
class ParameterSet {
public:
    ParameterSet(std::size_t count, DateForm dates);
    void add(const Value& v);
    void bind(SQLHSTMT statement, const Failures& failures);

private:
    struct Slot {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN columnSize = 1;
        SQLSMALLINT decimalDigits = 0;
        double real = 0;
        std::int64_t integer = 0;
        SQL_TIMESTAMP_STRUCT timestamp{};
        std::vector<std::uint8_t> bytes;  // text (UTF-8) or blob
        SQLLEN indicator = SQL_NULL_DATA;
        SQLPOINTER buffer();
        SQLLEN bufferLength() const;
    };
    DateForm dates_;
    std::vector<Slot> slots_;
};

struct ColumnDescription {
    std::string name;
    SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
    SQLULEN size = 0;
    SQLSMALLINT decimalDigits = 0;
};
std::vector<ColumnDescription> describeColumns(SQLHSTMT statement, const Failures& failures);

// In which C type a field is read.
enum class ReadAs { Text, WideText, Binary, Real, Timestamp };

// A server's column type: how to read it and what field type it gives. Every
// number is a floating-point field, as the suite's database numbers are.
ReadAs readAsFor(SQLSMALLINT sqlType);
FieldType fieldTypeFor(SQLSMALLINT sqlType);
bool isIntegerType(SQLSMALLINT sqlType);
bool isApproximateOrDecimalType(SQLSMALLINT sqlType);

// One field of the current row. Text reads as UTF-8 (wide text converted); a
// timestamp as the module's date-time. The null Value for SQL NULL.
Value readField(SQLHSTMT statement, SQLUSMALLINT column, ReadAs as, const Failures& failures);

// The same as raw text, or nullopt for NULL (for the SQLite dialect, whose
// values the driver hands over as text).
std::optional<std::string> readText(SQLHSTMT statement, SQLUSMALLINT column, const Failures& failures);
std::optional<Blob> readBinary(SQLHSTMT statement, SQLUSMALLINT column, const Failures& failures);

// A field of a SQLite database reached through its ODBC driver, as the
// embedded backend would read it: the driver hands every value but a blob over
// as SQLite's own text of it, which goes back to the number SQLite holds where
// the driver describes a number or the adapter types a number or a date
// (adapterType: the adapter's type of the column, Unknown when it gave none).
Value readSqliteField(SQLHSTMT statement, SQLUSMALLINT column, const ColumnDescription& description, SqlType adapterType,
                      const Failures& failures);

// UTF-16 code units as UTF-8 (a lone surrogate becomes U+FFFD).
std::string utf8FromUtf16(const std::u16string& text);

} // namespace dbaccess::odbc
