/*
 * Writes result sets as CSV. writeCsv prints the header through csvField and each row through
 * csvValue. csvValue formats a value by its type and hands only text back to csvField for quoting.
 */
#include "Csv.h"

#include <ostream>

namespace est024::cli {

std::string csvField(std::string_view text)
{
    // Text with no comma, quote, CR or LF goes out unchanged. Otherwise the whole field is wrapped
    // in quotes and each quote is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string csvValue(const dbaccess::Value& value)
{
    using dbaccess::FieldType;
    if (value.isNull())
        return {};
    switch (value.type()) {
    case FieldType::Float: return dbaccess::formatNumber(value.asFloat());
    case FieldType::Integer: return std::to_string(value.asInteger());
    case FieldType::DateTime: return dbaccess::formatIsoDateTime(value.asDateTime());
    case FieldType::Blob: {
        static constexpr char kHex[] = "0123456789abcdef";
        const dbaccess::Blob bytes = value.asBlob();
        std::string hex = "0x";
        hex.reserve(2 + bytes.size() * 2);
        // Each byte becomes two lowercase digits, high nibble first, so the bytes 0x01 and 0xFF
        // print as 0x01ff.
        for (std::uint8_t b : bytes) {
            hex += kHex[b >> 4];
            hex += kHex[b & 0x0f];
        }
        return hex;
    }
    // Text and any type not listed above go through csvField, the one branch that quotes.
    default: return csvField(value.asText());
    }
}

void writeCsv(const dbaccess::ResultSet& result, std::ostream& out)
{
    // The header and the rows are written separately; a row's length is not checked against the
    // columns.
    for (std::size_t i = 0; i < result.columns.size(); ++i)
        out << (i ? "," : "") << csvField(result.columns[i].name);
    out << '\n';
    for (const auto& row : result.rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out << (i ? "," : "") << csvValue(row[i]);
        out << '\n';
    }
}

} // namespace est024::cli
