/*
 * Stores and checks role passwords as salted PBKDF2-HMAC-SHA256 hashes in the role password table.
 * storeRolePassword draws a fresh salt from the kernel, derives the hash and upserts one row per
 * upper-cased role. clearRolePassword empties the hash columns but keeps the row.
 * checkRolePassword reads that row back, derives again with the stored salt, iteration count and
 * hash length, and compares in constant time. A role without a row is UnknownRole; a row without a
 * hash, with another algorithm or with out-of-range parameters is Refused.
 */
#include "suitedb/RolePassword.h"

#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"

#include "dbaccess/AsciiText.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include <sys/random.h>

namespace suitedb {

namespace {

// Written to ALGORITMO on store and required on check, so a row naming any other algorithm is
// refused.
constexpr std::string_view kAlgorithm = "PBKDF2-HMAC-SHA256";
// Each stored password gets its own 16 random salt bytes.
constexpr int kSaltBytes = 16;

std::string tableName()
{
    return quoteIdentifier(kRolePasswordTable);
}

// Compares without stopping at the first difference, so the time taken tells
// nothing about how much of a guess was right.
bool equalInConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Only a length mismatch returns early; checkRolePassword derives at the stored length, so
    // there the sizes always match.
    if (a.size() != b.size())
        return false;
    // Every byte difference is ORed in, so the loop always runs the full length.
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

// OpenSSL reports success as 1; any other result throws instead of returning a partly written key
// of keyLength bytes.
std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations,
                                       int keyLength)
{
    std::vector<std::uint8_t> derived(static_cast<std::size_t>(keyLength));
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), keyLength, derived.data())
        != 1)
        throw Error("the role password could not be hashed");
    return derived;
}

namespace {

// Salt from the kernel's random source, which blocks only before the system
// has gathered enough entropy at boot.
std::vector<std::uint8_t> freshSalt()
{
    // getrandom may fill fewer bytes than asked, so the loop asks again for the rest, retries
    // after a signal (EINTR) and throws on any other error.
    std::vector<std::uint8_t> salt(kSaltBytes);
    std::size_t filled = 0;
    while (filled < salt.size()) {
        const ssize_t n = ::getrandom(salt.data() + filled, salt.size() - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error("no random bytes for the role password's salt");
        filled += static_cast<std::size_t>(n);
    }
    return salt;
}

} // namespace

void storeRolePassword(sqlite3* db, std::string_view role, std::string_view password)
{
    // SET ROLE ... IDENTIFIED BY carries a password with blanks or quotes as
    // a quoted name, which can hold anything but a double quote: a password
    // that no login could send is refused rather than stored.
    if (password.find('"') != std::string_view::npos)
        throw Error("the role password cannot contain a double quote (\"), which SET ROLE cannot pass");
    if (password.find('\0') != std::string_view::npos)
        throw Error("the role password cannot contain a NUL character");
    // A new salt on every store, so storing the same password twice gives two different hashes.
    const std::vector<std::uint8_t> salt = freshSalt();
    const std::vector<std::uint8_t> hash = pbkdf2Sha256(password, salt, kRolePasswordIterations);

    // ON CONFLICT (ROLE) needs a unique constraint on ROLE; a second store for a role overwrites
    // its algorithm, iterations, salt and hash.
    Statement st(db, "INSERT INTO " + tableName()
                         + " (ROLE, ALGORITMO, ITERACOES, SAL, HASH) VALUES (?1, ?2, ?3, ?4, ?5)"
                           " ON CONFLICT (ROLE) DO UPDATE SET ALGORITMO = excluded.ALGORITMO,"
                           " ITERACOES = excluded.ITERACOES, SAL = excluded.SAL, HASH = excluded.HASH");
    // Stored upper-cased, while lookups compare with COLLATE NOCASE, so "admin" finds the row
    // stored for "ADMIN".
    st.bind(1, dbaccess::asciiUpper(role)).bind(2, kAlgorithm).bind(3, kRolePasswordIterations).bind(4, salt).bind(5, hash);
    st.run();
}

// Keeps the row, so the role stays known and a later check gives Refused rather than UnknownRole.
void clearRolePassword(sqlite3* db, std::string_view role)
{
    Statement st(db, "UPDATE " + tableName()
                         + " SET ALGORITMO = NULL, ITERACOES = NULL, SAL = NULL, HASH = NULL WHERE ROLE = ?1 COLLATE NOCASE");
    st.bind(1, role);
    st.run();
}

RoleCheck checkRolePassword(sqlite3* db, std::string_view role, const std::optional<std::string_view>& password)
{
    Statement st(db, "SELECT ALGORITMO, ITERACOES, SAL, HASH FROM " + tableName() + " WHERE ROLE = ?1 COLLATE NOCASE");
    st.bind(1, role);
    // No row at all is the only case that reports UnknownRole.
    if (!st.step())
        return RoleCheck::UnknownRole;
    // Columns are 0 ALGORITMO, 1 ITERACOES, 2 SAL, 3 HASH; a missing password or a cleared row is
    // refused before any hashing.
    if (!password || st.isNull(3) || st.isNull(2) || st.text(0) != kAlgorithm)
        return RoleCheck::Refused;
    const auto iterations = st.integer(1);
    // Bounds the work one check can cost; a NULL ITERACOES reads as 0 and is refused here.
    if (iterations < 1 || iterations > 10'000'000)
        return RoleCheck::Refused;
    const std::vector<std::uint8_t> salt = st.blob(2);
    const std::vector<std::uint8_t> stored = st.blob(3);
    // The derived key takes the stored length, so a 32-byte stored hash is compared against a
    // 32-byte derivation.
    if (stored.size() < 16 || stored.size() > 64)
        return RoleCheck::Refused;
    const std::vector<std::uint8_t> computed
        = pbkdf2Sha256(*password, salt, static_cast<int>(iterations), static_cast<int>(stored.size()));
    return equalInConstantTime(computed, stored) ? RoleCheck::Accepted : RoleCheck::Refused;
}

} // namespace suitedb
