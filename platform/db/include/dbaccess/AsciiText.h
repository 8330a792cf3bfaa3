#pragma once
// Letter case and lines of the suite's names and statements. Names of tables,
// columns, parameters and connection keys are ASCII and compare without regard
// to case; these helpers fold ASCII letters only, so that a byte of a UTF-8
// text is never changed or split. Header-only: the SQLite extensions compile
// the adapter's sources without the engine's libraries.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess {

constexpr char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiUpper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return asciiUpper(c); });
    return s;
}

inline std::string asciiUpper(std::string_view s) { return asciiUpper(std::string(s)); }
inline std::string asciiUpper(const char* s) { return asciiUpper(std::string(s)); }

inline std::string asciiLower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return asciiLower(c); });
    return s;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

// Whether `text` begins with `prefix`, letter case aside.
inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// `s` without the blanks and tabs around it.
inline std::string_view trimBlanks(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string_view() : s.substr(b, e - b + 1);
}

// Orders names as the suite compares them: without regard to ASCII case.
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return asciiUpper(x) < asciiUpper(y); });
    }
};

// The lines of a text as the suite's text lists read it: split at CR LF, LF
// or a lone CR; a text that ends with a line break has no empty last line, an
// empty text no line.
inline std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

} // namespace dbaccess
