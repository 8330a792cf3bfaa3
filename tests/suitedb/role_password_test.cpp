// The role password: kept only as a salted hash, checked by SET ROLE (the
// adapter's ora_set_role), refused like the suite's database refuses it, and
// never repeated in a message.

#include "StandinFixture.h"

#include "suitedb/RolePassword.h"
#include "suitedb/StandinFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace suitedb::test {
namespace {

constexpr const char* kPassword = "K7R0X1C0W8D6Y1F1E4Z3A3U8L6F2G";  // 29 upper-case letters and digits
constexpr const char* kRefused = "ORA-01979: missing or invalid password for role 'ORVEX_USER'";

// Renders each byte as two lower-case hex digits, so a 32-byte key becomes the 64-character
// strings below; buf holds the two digits plus the terminator snprintf writes.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string s;
    char buf[3];
    for (auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        s += buf;
    }
    return s;
}

// Copies the characters of s one byte each, giving the salt in the byte form pbkdf2Sha256 takes.
std::vector<std::uint8_t> bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Checks pbkdf2Sha256 against fixed outputs: one and 4096 iterations at the default 32-byte
// length, then a 64-byte request that needs a second 32-byte block of output.
TEST(RolePassword, DerivesKeysAsPbkdf2WithHmacSha256)
{
    EXPECT_EQ(hex(pbkdf2Sha256("password", bytes("salt"), 1)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_EQ(hex(pbkdf2Sha256("password", bytes("salt"), 4096)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // Two blocks.
    EXPECT_EQ(hex(pbkdf2Sha256("passwd", bytes("salt"), 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

class SetRoleTest : public ::testing::Test {
protected:
    // The SQL the adapter runs for SET ROLE ORVEX_USER IDENTIFIED BY <password>,
    // with the password bound.
    std::string setRole(const char* role, std::optional<std::string> password)
    {
        try {
            // Without a password the one-argument form is prepared, so the no-password case
            // reaches ora_set_role with no second argument rather than an empty one.
            Statement st(standin.db.get(), password ? "SELECT ora_set_role(?1, ?2)" : "SELECT ora_set_role(?1)");
            st.bind(1, role);
            if (password)
                st.bind(2, *password);
            // A refusal comes out of step as an Error, and its text is then read back from the
            // connection.
            st.step();
        } catch (const Error&) {
            // Returns the connection's last error message, so tests can compare the exact ORA
            // text.
            return sqlite3_errmsg(standin.db.get());
        }
        // An empty string means ora_set_role succeeded.
        return {};
    }

    // Each test gets its own connection, and its session records the roles that SET ROLE enabled,
    // which the tests inspect.
    StandinConnection standin;
};

TEST_F(SetRoleTest, TheRightPasswordEnablesTheRole)
{
    // Only after this store can any password succeed, as the test with no stored password shows.
    storeRolePassword(standin.db.get(), kSuiteRole, kPassword);
    EXPECT_EQ(setRole("ORVEX_USER", kPassword), "");
    EXPECT_EQ(standin.session.enabledRoles.count("ORVEX_USER"), 1u);
    // Role names compare without regard to case; passwords do not.
    EXPECT_EQ(setRole("orvex_user", kPassword), "");
}

TEST_F(SetRoleTest, AnyOtherPasswordIsRefusedWithoutRepeatingIt)
{
    storeRolePassword(standin.db.get(), kSuiteRole, kPassword);
    // kPassword in lower case, so a difference in case alone must be refused.
    const std::string lower = "k7q2m9x4r8t1v6z3b5n0c2l8p4w7y";
    // Wrong inputs: case-folded, with a trailing space, a short unrelated string, and no password
    // at all, which makes the one-argument call.
    for (const std::optional<std::string>& wrong :
         {std::optional<std::string>(lower), std::optional<std::string>(std::string(kPassword) + " "),
          std::optional<std::string>("q9!"), std::optional<std::string>(std::nullopt)}) {
        const std::string error = setRole("ORVEX_USER", wrong);
        EXPECT_EQ(error, kRefused);
        if (wrong) {
            // The message must not echo the password that was tried.
            EXPECT_EQ(error.find(*wrong), std::string::npos);
        }
        // Nor may it reveal the stored password.
        EXPECT_EQ(error.find(kPassword), std::string::npos);
    }
    // No refused attempt may leave the role enabled.
    EXPECT_TRUE(standin.session.enabledRoles.empty());
}

TEST_F(SetRoleTest, WithoutAStoredPasswordEveryPasswordIsRefused)
{
    EXPECT_EQ(setRole("ORVEX_USER", kPassword), kRefused);
    // An empty password is refused too, not taken as matching an empty store.
    EXPECT_EQ(setRole("ORVEX_USER", std::string()), kRefused);
    storeRolePassword(standin.db.get(), kSuiteRole, kPassword);
    // Clearing after a store brings back the state with nothing stored.
    clearRolePassword(standin.db.get(), kSuiteRole);
    EXPECT_EQ(setRole("ORVEX_USER", kPassword), kRefused);
    EXPECT_TRUE(standin.session.enabledRoles.empty());
}

TEST_F(SetRoleTest, AnUnknownRoleDoesNotExist)
{
    EXPECT_EQ(setRole("DBA", kPassword), "ORA-01919: role 'DBA' does not exist");
}

TEST(RolePassword, TheDatabaseFileNeverHoldsThePassword)
{
    // The process id keeps concurrent runs apart; the remove clears a file an earlier run left
    // behind.
    const std::string path = std::filesystem::temp_directory_path() / ("suitedb-role-" + std::to_string(::getpid()) + ".db");
    std::remove(path.c_str());
    CreateOptions options;
    options.rolePassword = kPassword;
    createStandinFile(path, options);
    {
        std::ifstream in(path, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Scans the raw file bytes; the 12-character prefix check also fails if part of the
        // password was stored in clear.
        EXPECT_EQ(content.find(kPassword), std::string::npos);
        EXPECT_EQ(content.find("K7Q2M9X4R8T1"), std::string::npos);
    }
    SqliteDb db(path);
    // A fresh connection to the file checks the stored hash, so verification needs nothing but the
    // file.
    EXPECT_EQ(checkRolePassword(db.get(), kSuiteRole, std::string_view(kPassword)), RoleCheck::Accepted);
    // kPassword without its final character must be refused.
    EXPECT_EQ(checkRolePassword(db.get(), kSuiteRole, std::string_view("K7T4J4P2O3O6D8C5W5W8Q0R6C6J1")), RoleCheck::Refused);
    // Closed before the file is removed.
    db.close();
    std::remove(path.c_str());
}

TEST(RolePassword, EachStoreUsesAFreshSalt)
{
    StandinConnection standin;
    storeRolePassword(standin.db.get(), kSuiteRole, kPassword);
    // Salt and hash as hex after the first store, to compare with the second.
    const auto first = standin.scalar("SELECT hex(SAL) || hex(HASH) FROM \"ORVEX.SENHA_ROLE\"");
    storeRolePassword(standin.db.get(), kSuiteRole, kPassword);
    const auto second = standin.scalar("SELECT hex(SAL) || hex(HASH) FROM \"ORVEX.SENHA_ROLE\"");
    // Storing the same password twice must give different bytes, because each store draws a new
    // salt.
    EXPECT_NE(first, second);
    // The latest store still verifies.
    EXPECT_EQ(checkRolePassword(standin.db.get(), kSuiteRole, std::string_view(kPassword)), RoleCheck::Accepted);
}

} // namespace
} // namespace suitedb::test
