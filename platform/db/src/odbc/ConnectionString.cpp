/*
 * Parses an ODBC connection string into an ordered list of attribute pairs, renders it back for
 * the driver manager, and names its data source for messages. parse walks the text item by item.
 * It reads a key up to '=', then either a braced value (with "}}" for one brace) or a plain value
 * up to the next ';', and stores each pair through set. set drops any earlier attribute of the
 * same name, compared without case, so the last one wins. The engine's user and password keys are
 * renamed to UID and PWD on the way in, so a later user replaces an earlier UID. toOdbc braces
 * only the values that need it, so its output parses back to the same attributes.
 */
#include "ConnectionString.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include <algorithm>

namespace dbaccess::odbc {

namespace {

// ODBC's own names for the credentials.
std::string canonicalKey(std::string_view key)
{
    // Case is ignored, so "User", "uid" and "UID" all become "UID"; any other key keeps its
    // spelling exactly as given.
    if (equalsIgnoringCase(key, "user") || equalsIgnoringCase(key, "uid"))
        return "UID";
    if (equalsIgnoringCase(key, "password") || equalsIgnoringCase(key, "pwd"))
        return "PWD";
    return std::string(key);
}

std::string braced(const std::string& value)
{
    // A value stays bare only when it has no ';', '{', '}' or '=' and no leading or trailing
    // blanks that parse would trim: "ab c" stays bare, while " ab" or "a;b" is braced.
    const bool plain = value.find_first_of(";{}=") == std::string::npos && trimBlanks(value).size() == value.size();
    if (plain)
        return value;
    std::string out = "{";
    // Inside braces only '}' needs escaping, by doubling it: "a}b" is written as "{a}}b}", which
    // parse reads back as "a}b".
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

} // namespace

ConnectionString ConnectionString::parse(std::string_view text)
{
    ConnectionString cs;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto end = text.find_first_of(";=", i);
        // No '=' comes before the next ';' or the end, so the text up to there must be blank:
        // "DSN=x;;" and trailing spaces pass, but "DSN=x;foo;" throws.
        if (end == std::string_view::npos || text[end] == ';') {
            // An empty item between two semicolons, or trailing spaces.
            const std::string_view item = trimBlanks(text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            if (!item.empty())
                throw Error("ORA-12154: the ODBC connection string has an attribute without a value", "HY000");
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        // The key is trimmed, so " DSN =x" gives key "DSN".
        const std::string_view key = trimBlanks(text.substr(i, end - i));
        if (key.empty())
            throw Error("ORA-12154: the ODBC connection string has a value without an attribute name", "HY000");
        i = end + 1;
        // Blanks after '=' are skipped first, so a value that starts with '{' after spaces is
        // still read as braced.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '{') {
            // Braced: everything up to the closing brace, "}}" being one brace.
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw Error("ORA-12154: the ODBC connection string has an unterminated '{' in attribute "
                                    + canonicalKey(key),
                                "HY000");
                // A single '}' ends the value, while "}}" adds one brace and goes on: "{a}}b}"
                // reads as "a}b".
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            const auto semi = text.find(';', i);
            // Only blanks may come between the closing brace and the next ';' or the end of the
            // text.
            if (!trimBlanks(text.substr(i, semi == std::string_view::npos ? std::string_view::npos : semi - i)).empty())
                throw Error("ORA-12154: the ODBC connection string has text after the braced value of attribute "
                                + canonicalKey(key),
                            "HY000");
            i = semi == std::string_view::npos ? text.size() : semi + 1;
        } else {
            const auto semi = text.find(';', i);
            // An unbraced value runs to the next ';' and is trimmed, and it may contain '=':
            // "Options=a=b" gives the value "a=b".
            value = std::string(trimBlanks(text.substr(i, semi == std::string_view::npos ? std::string_view::npos : semi - i)));
            i = semi == std::string_view::npos ? text.size() : semi + 1;
        }
        // The value is stored under the canonical key, so set replaces an earlier attribute given
        // in either spelling.
        cs.set(canonicalKey(key), std::move(value));
    }
    return cs;
}

void ConnectionString::set(std::string key, std::string value)
{
    // The later of two wins: the module's login appends the settings' user.
    std::erase_if(attributes_, [&](const auto& a) { return equalsIgnoringCase(a.first, key); });
    // The replacing attribute is appended, so it moves to the end of toOdbc's output.
    attributes_.emplace_back(std::move(key), std::move(value));
}

std::optional<std::string> ConnectionString::value(std::string_view key) const
{
    for (const auto& [k, v] : attributes_)
        if (equalsIgnoringCase(k, key))
            return v;
    return std::nullopt;
}

std::optional<std::string> ConnectionString::take(std::string_view key)
{
    std::optional<std::string> v = value(key);
    std::erase_if(attributes_, [&](const auto& a) { return equalsIgnoringCase(a.first, key); });
    return v;
}

std::string ConnectionString::toOdbc() const
{
    std::string out;
    for (const auto& [k, v] : attributes_) {
        if (!out.empty())
            out += ';';
        out += k + '=' + braced(v);
    }
    return out;
}

std::string ConnectionString::describe() const
{
    // The names are checked in this order, so a string with both DSN and DRIVER is described by
    // its DSN; UID and PWD never appear in the result.
    if (auto dsn = value("DSN"))
        return "DSN=" + *dsn;
    if (auto driver = value("DRIVER"))
        return "DRIVER=" + *driver;
    if (auto file = value("FILEDSN"))
        return "FILEDSN=" + *file;
    return "the default data source";
}

} // namespace dbaccess::odbc
