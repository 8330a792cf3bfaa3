/*
 * Carries out the checks its header declares, shared by the tool and the host. Faults in the
 * command line are thrown as UsageError; a database file that is not there is a
 * std::runtime_error. standInConnection turns a path into a percent-encoded SQLite URI joined with
 * the user, and databaseUser makes sure that user cannot break that string.
 */
#include "hostoptions/OptionRules.h"

#include "dbaccess/AsciiText.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hostoptions {

namespace {

// '/' is kept literal so that paths stay readable; every other byte outside this set, including
// space, '%', ';', '?', '#' and any byte from 0x80 up, is encoded.
bool unreservedInUri(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
           || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string databaseFile(const std::optional<std::string>& value)
{
    if (!value || value->empty())
        throw UsageError("give the database file with --db");
    // Checked by the very name that is opened: no trimming, no second guess.
    std::error_code ec;
    // The error_code form does not throw; any error counts as "no regular file". Symbolic links
    // are followed.
    if (!std::filesystem::is_regular_file(*value, ec))
        throw std::runtime_error("no database at " + *value);
    return *value;
}

std::string standInConnection(const std::string& file, const std::string& user)
{
    std::error_code ec;
    // If the path cannot be made absolute, the name is encoded as given.
    const std::string absolute = std::filesystem::absolute(file, ec).string();
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : ec ? file : absolute) {
        if (unreservedInUri(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            // High nibble, then low: a space (0x20) becomes %20, so /home/a b.db gives
            // sqlite:file:/home/a%20b.db;user=ORVEX.
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return "sqlite:" + uri + ";user=" + user;
}

std::string databaseUser(const std::optional<std::string>& value, const std::string& fallback)
{
    // Only a given value is upper-cased; the fallback is used as it is but is checked all the
    // same.
    const std::string user = value ? dbaccess::asciiUpper(*value) : fallback;
    if (user.empty())
        throw UsageError("the user name is empty");
    for (const unsigned char c : user) {
        // The connection string separates its parts with ';'.
        if (c == ';')
            throw UsageError("the user name cannot contain ';'");
        // Bytes below 0x20 and 0x7f are refused; bytes from 0x80 up pass.
        if (c < 0x20 || c == 0x7f)
            throw UsageError("the user name cannot contain control characters");
    }
    return user;
}

std::string loginName()
{
    // The password entry of the effective user comes first, then LOGNAME, then USER.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return dbaccess::asciiUpper(pw->pw_name);
    for (const char* variable : {"LOGNAME", "USER"})
        if (const char* v = std::getenv(variable); v && *v)
            return dbaccess::asciiUpper(v);
    throw UsageError("cannot tell the login name of this user; give --user");
}

std::optional<std::int64_t> wholeNumber(std::string_view option, const std::optional<std::string>& value,
                                        std::int64_t min, std::int64_t max)
{
    if (!value)
        return std::nullopt;
    std::int64_t v = 0;
    const char* first = value->data();
    const char* last = first + value->size();
    // from_chars takes a leading '-' but not '+' or blanks; "12x" leaves end short of last, and a
    // value beyond int64 sets ec, and both give the same message.
    const auto [end, ec] = std::from_chars(first, last, v);
    if (value->empty() || ec != std::errc() || end != last)
        throw UsageError("option --" + std::string(option) + " needs a whole number, not '" + *value + "'");
    // Both bounds are inclusive.
    if (v < min || v > max)
        throw UsageError("option --" + std::string(option) + " must be between " + std::to_string(min) + " and "
                         + std::to_string(max));
    return v;
}

int languageIndex(const std::optional<std::string>& value, int fallback)
{
    if (!value)
        return fallback;
    try {
        // The value is present here, so the optional is never empty; e.g. "4" fails the range
        // check and is reported with the message naming the three languages.
        return static_cast<int>(*wholeNumber("language", value, kFirstLanguage, kLastLanguage));
    } catch (const UsageError&) {
        throw UsageError("option --language needs 1 (Portuguese), 2 (Spanish) or 3 (English), not '" + *value + "'");
    }
}

} // namespace hostoptions
