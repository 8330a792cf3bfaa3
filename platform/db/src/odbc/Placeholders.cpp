/*
 * Rewrites statements into ODBC's positional "?" form and records, in order, what feeds each
 * marker. Named parameters rely on the dialect scanner's occurrences. Numbered SQLite markers are
 * found by a character scan that copies literals, quoted names and comments untouched.
 */
#include "Placeholders.h"

#include "dbaccess/dialect/Lexer.h"

#include <algorithm>
#include <cctype>

namespace dbaccess::odbc {

PositionalStatement<std::string> positionalFromNamed(std::string_view sql)
{
    PositionalStatement<std::string> out;
    std::size_t copied = 0;
    for (const dialect::ParameterOccurrence& p : dialect::scanParameters(sql)) {
        // Copies the text since the last occurrence, then replaces the occurrence itself. For
        // "SELECT :a, :a" (occurrences at offsets 7 and 11, length 2), the result is "SELECT ?, ?"
        // with sources {"a", "a"}.
        out.sql.append(sql.substr(copied, p.offset - copied));
        out.sql += '?';
        copied = p.offset + p.length;
        out.sources.push_back(p.name);
    }
    // The text after the last occurrence, or the whole statement when there is none.
    out.sql.append(sql.substr(copied));
    return out;
}

PositionalStatement<int> positionalFromNumbered(std::string_view sql)
{
    PositionalStatement<int> out;
    out.sql.reserve(sql.size());
    int largest = 0;
    std::size_t i = 0;
    // Copies the quoted run that starts at i, its closing quote doubled inside.
    auto copyQuoted = [&](char close) {
        // Copies the opening quote, then everything up to the matching close; an unterminated run
        // is copied to the end of the statement.
        out.sql += sql[i++];
        while (i < sql.size()) {
            const char c = sql[i++];
            out.sql += c;
            if (c == close) {
                // A doubled close quote is an escaped quote, so the scan continues past it; a
                // bracketed name ends at its first ']'.
                if (i < sql.size() && sql[i] == close && close != ']') {
                    out.sql += sql[i++];
                    continue;
                }
                return;
            }
        }
    };
    // Quoted runs and comments are copied whole, so a '?' inside them is never taken as a marker.
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            copyQuoted(c);
        } else if (c == '[') {
            copyQuoted(']');
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            const auto stop = end == std::string_view::npos ? sql.size() : end;
            out.sql.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            // An unclosed block comment runs to the end of the statement.
            const auto end = sql.find("*/", i + 2);
            const auto stop = end == std::string_view::npos ? sql.size() : end + 2;
            out.sql.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == '?') {
            ++i;
            int number = 0;
            bool numbered = false;
            while (i < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i]))) {
                // Once the number reaches the cap, further digits are consumed but ignored, so the
                // int cannot overflow.
                if (number < 100000000)  // no statement has that many markers
                    number = number * 10 + (sql[i] - '0');
                ++i;
                numbered = true;
            }
            // A bare marker continues from the largest so far: "?, ?5, ?" yields sources {1, 5,
            // 6}.
            if (!numbered)
                number = largest + 1;
            largest = std::max(largest, number);
            out.sql += '?';
            out.sources.push_back(number);
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace dbaccess::odbc
