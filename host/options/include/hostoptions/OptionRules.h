#pragma once
// The option rules of the command-line tool and the host program. Every
// command applies the same checks to the same option, so that a value one
// command refuses no other command accepts: a wrong command line is a
// UsageError (exit status 2), a file that is not there is a failure of the
// work (exit status 1).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hostoptions {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed (database, file)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// A wrong command line: unknown option, missing or malformed value.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --db: a stand-in database file, given and opened by exactly this name
// (blanks, ';' and all). UsageError when empty or missing; std::runtime_error
// when no regular file stands at that name.
std::string databaseFile(const std::optional<std::string>& value);

// The connection string that opens exactly `file` for `user`: the file as an
// absolute SQLite URI, every byte that could mean something else in a
// connection string or a URI percent-encoded.
std::string standInConnection(const std::string& file, const std::string& user);

// --user: the database user, in upper case; `fallback` when the option is
// not given. UsageError when empty or holding ';' or a control character.
std::string databaseUser(const std::optional<std::string>& value, const std::string& fallback);

// The operating-system login name in upper case (the tool's default user).
std::string loginName();

// A whole number option within [min, max]; nullopt when not given.
std::optional<std::int64_t> wholeNumber(std::string_view option, const std::optional<std::string>& value,
                                        std::int64_t min, std::int64_t max);

// --language: 1 Portuguese, 2 Spanish, 3 English.
inline constexpr std::int64_t kFirstLanguage = 1;
inline constexpr std::int64_t kLastLanguage = 3;
int languageIndex(const std::optional<std::string>& value, int fallback);

} // namespace hostoptions
