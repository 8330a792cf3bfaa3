#pragma once
// The password of the suite's database role, as the stand-in database keeps
// it: a salted, iterated hash (PBKDF2-HMAC-SHA256) in ORVEX.SENHA_ROLE, never
// the password itself.

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suitedb {

// The role that SET ROLE enables after a login of the module's own.
inline constexpr std::string_view kSuiteRole = "ORVEX_USER";

// The deployment setting (environment variable) that holds the role password
// when a stand-in database is created.
inline constexpr const char* kRolePasswordSetting = "ORVEX_ROLE_PASSWORD";

// Iterations of new hashes. The role password is long and random, so this
// guards against casual reading of the file rather than guessing; every SET
// ROLE pays it (about 40 ms on the reference machine).
inline constexpr int kRolePasswordIterations = 20000;

// Stores the role's password as a fresh salted hash, replacing any earlier
// one. The role is created when missing.
void storeRolePassword(sqlite3* db, std::string_view role, std::string_view password);

// Forgets the role's password: every password is then refused.
void clearRolePassword(sqlite3* db, std::string_view role);

enum class RoleCheck { Accepted, Refused, UnknownRole };

// Checks a password for a role (names compare without regard to case). A
// missing password (nullopt) is refused, as is any password of a role that has
// no stored hash.
RoleCheck checkRolePassword(sqlite3* db, std::string_view role, const std::optional<std::string_view>& password);

// PBKDF2 with HMAC-SHA256 (RFC 8018), for the stored hashes.
std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations,
                                       int keyLength = 32);

} // namespace suitedb
