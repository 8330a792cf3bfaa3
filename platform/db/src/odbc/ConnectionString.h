#pragma once
// The ODBC connection string of an "odbc:" engine connection string:
// "DSN=PLANT;UID=ORVEX;PWD=..." or "DRIVER=/path/driver.so;Database=...".
// Values may be wrapped in braces, "PWD={a;b}", with "}}" for a brace inside.
// The engine's own keys "user" and "password" (which the module's login
// appends) stand for UID and PWD; "dialect" is the engine's alone (see
// OdbcConnection) and never reaches the driver.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dbaccess::odbc {

class ConnectionString {
public:
    // Throws Error for an unterminated brace or an attribute without a name.
    static ConnectionString parse(std::string_view text);

    // The attribute's value (names compare without regard to case).
    std::optional<std::string> value(std::string_view key) const;

    // The string handed to the driver manager: every attribute, the later of
    // two with the same name winning, values braced where they need it so
    // that no value can add an attribute.
    std::string toOdbc() const;

    // What names the data source in messages: DSN or DRIVER, never a
    // credential.
    std::string describe() const;

    const std::vector<std::pair<std::string, std::string>>& attributes() const { return attributes_; }

    // Removes an attribute and gives its value.
    std::optional<std::string> take(std::string_view key);

private:
    void set(std::string key, std::string value);
    std::vector<std::pair<std::string, std::string>> attributes_;
};

} // namespace dbaccess::odbc
