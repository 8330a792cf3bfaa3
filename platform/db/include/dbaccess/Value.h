#pragma once
// Values that cross the data-access engine: what a parameter is bound to and
// what a field of a result row holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dbaccess {

// A date-time of the module: days since 30 December 1899, the time of day as
// the fraction (three hours are 0.125).
struct DateTime {
    double days = 0.0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

using Blob = std::vector<std::uint8_t>;

// The data type of a field or a bound parameter.
enum class FieldType { Unknown, Float, Integer, Text, DateTime, Blob };

const char* fieldTypeName(FieldType type);

// A nullable value of one of the field types.
class Value {
public:
    Value() = default;
    static Value null() { return Value(); }
    static Value fromFloat(double v) { Value r; r.data_ = v; return r; }
    static Value fromInteger(std::int64_t v) { Value r; r.data_ = v; return r; }
    static Value fromText(std::string v) { Value r; r.data_ = std::move(v); return r; }
    static Value fromDateTime(DateTime v) { Value r; r.data_ = v; return r; }
    static Value fromBlob(Blob v) { Value r; r.data_ = std::move(v); return r; }

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    FieldType type() const;

    // Conversions as the platform's fields make them. A null reads as 0, the
    // empty text or the zero date; text that is no number throws dbaccess::Error.
    double asFloat() const;
    std::int64_t asInteger() const;
    std::string asText() const;       // numbers without grouping, "." as decimal separator
    DateTime asDateTime() const;
    Blob asBlob() const;

    const std::variant<std::monostate, std::int64_t, double, std::string, DateTime, Blob>& raw() const { return data_; }

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, std::int64_t, double, std::string, DateTime, Blob> data_;
};

// Calendar helpers for the module's date-time.
struct CivilDateTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, millisecond = 0;
};
DateTime toDateTime(const CivilDateTime& c);
CivilDateTime toCivil(DateTime d);            // rounded to the millisecond
DateTime dateOnly(DateTime d);                 // the whole day (time of day dropped)
bool hasTimeOfDay(DateTime d);

// SQLite's Julian day number (julianday()) of a module date-time and back.
constexpr double kJulianDayOfDayZero = 2415018.5;
inline double toJulianDay(DateTime d) { return d.days + kJulianDayOfDayZero; }
inline DateTime fromJulianDay(double jd) { return DateTime{jd - kJulianDayOfDayZero}; }

// Numbers as text the way the suite's database writes them: the shortest
// decimal that reads back as the same double, no exponent for ordinary
// magnitudes, "." as the decimal separator ("1.5", "123", "-0.25").
std::string formatNumber(double v);

// "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when the value has a time of day.
std::string formatIsoDateTime(DateTime d);
// Parses "YYYY-MM-DD" or "YYYY-MM-DD HH:MM[:SS]"; false when malformed or not a real date.
bool parseIsoDateTime(std::string_view text, DateTime& out);

} // namespace dbaccess
