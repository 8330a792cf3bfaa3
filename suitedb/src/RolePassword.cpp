#include "suitedb/RolePassword.h"

#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"

#include "dbaccess/AsciiText.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

namespace suitedb {

namespace {

constexpr std::string_view kAlgorithm = "PBKDF2-HMAC-SHA256";
constexpr int kSaltBytes = 16;

std::string tableName()
{
    return quoteIdentifier(kRolePasswordTable);
}

// Compares without stopping at the first difference, so the time taken tells
// nothing about how much of a guess was right.
bool equalInConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size())
        return false;
    unsigned diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::vector<std::uint8_t> pbkdf2Sha256(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations,
                                       int keyLength)
{
    const QByteArray key(password.data(), static_cast<qsizetype>(password.size()));
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    std::vector<std::uint8_t> derived;
    for (std::uint32_t block = 1; static_cast<int>(derived.size()) < keyLength; ++block) {
        QByteArray first(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size()));
        first.append(static_cast<char>((block >> 24) & 0xff));
        first.append(static_cast<char>((block >> 16) & 0xff));
        first.append(static_cast<char>((block >> 8) & 0xff));
        first.append(static_cast<char>(block & 0xff));
        mac.reset();
        mac.addData(first);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype j = 0; j < t.size(); ++j)
                t[j] = static_cast<char>(t[j] ^ u[j]);
        }
        for (qsizetype j = 0; j < t.size() && static_cast<int>(derived.size()) < keyLength; ++j)
            derived.push_back(static_cast<std::uint8_t>(t[j]));
    }
    return derived;
}

void storeRolePassword(sqlite3* db, std::string_view role, std::string_view password)
{
    std::vector<std::uint8_t> salt(kSaltBytes);
    QRandomGenerator* random = QRandomGenerator::system();
    for (auto& b : salt)
        b = static_cast<std::uint8_t>(random->bounded(256));
    const std::vector<std::uint8_t> hash = pbkdf2Sha256(password, salt, kRolePasswordIterations);

    Statement st(db, "INSERT INTO " + tableName()
                         + " (ROLE, ALGORITMO, ITERACOES, SAL, HASH) VALUES (?1, ?2, ?3, ?4, ?5)"
                           " ON CONFLICT (ROLE) DO UPDATE SET ALGORITMO = excluded.ALGORITMO,"
                           " ITERACOES = excluded.ITERACOES, SAL = excluded.SAL, HASH = excluded.HASH");
    st.bind(1, dbaccess::asciiUpper(role)).bind(2, kAlgorithm).bind(3, kRolePasswordIterations).bind(4, salt).bind(5, hash);
    st.run();
}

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
    if (!st.step())
        return RoleCheck::UnknownRole;
    if (!password || st.isNull(3) || st.isNull(2) || st.text(0) != kAlgorithm)
        return RoleCheck::Refused;
    const auto iterations = st.integer(1);
    if (iterations < 1 || iterations > 10'000'000)
        return RoleCheck::Refused;
    const std::vector<std::uint8_t> salt = st.blob(2);
    const std::vector<std::uint8_t> stored = st.blob(3);
    if (stored.size() < 16 || stored.size() > 64)
        return RoleCheck::Refused;
    const std::vector<std::uint8_t> computed
        = pbkdf2Sha256(*password, salt, static_cast<int>(iterations), static_cast<int>(stored.size()));
    return equalInConstantTime(computed, stored) ? RoleCheck::Accepted : RoleCheck::Refused;
}

} // namespace suitedb
