#include "dbaccess/Connection.h"

#include "SqliteConnection.h"
#include "odbc/OdbcConnection.h"
#include "dbaccess/Error.h"

#include <algorithm>
#include <cctype>

namespace dbaccess {

Connection::~Connection() = default;

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trim(std::string_view s)
{
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

} // namespace

std::unique_ptr<Connection> Connection::open(std::string_view connectionString)
{
    const auto colon = connectionString.find(':');
    const std::string scheme = colon == std::string_view::npos ? std::string() : lower(std::string(connectionString.substr(0, colon)));
    if (scheme == "sqlite") {
        SqliteOptions options;
        std::string_view rest = connectionString.substr(colon + 1);
        // PATH;key=value;... — keys compare without regard to case.
        auto semi = rest.find(';');
        options.path = trim(rest.substr(0, semi));
        while (semi != std::string_view::npos) {
            rest = rest.substr(semi + 1);
            semi = rest.find(';');
            std::string_view item = rest.substr(0, semi);
            if (trim(item).empty())
                continue;
            auto eq = item.find('=');
            std::string key = lower(trim(item.substr(0, eq)));
            std::string value = eq == std::string_view::npos ? std::string() : trim(item.substr(eq + 1));
            if (key == "user" || key == "uid")
                options.user = value;
            else if (key == "create")
                options.create = value == "1" || lower(value) == "true" || lower(value) == "yes";
            else if (key == "password" || key == "pwd")
                ; // the embedded database has no user passwords
            else
                throw Error("ORA-12154: unknown connection option '" + key + "'");
        }
        if (options.path.empty())
            throw Error("ORA-12154: the connection string names no database file");
        return std::make_unique<SqliteConnection>(options);
    }
    if (scheme == "odbc")
        return std::make_unique<odbc::OdbcConnection>(odbc::ConnectionString::parse(connectionString.substr(colon + 1)));
    throw Error("ORA-12154: unsupported connection string (expected sqlite:PATH or odbc:DSN=NAME;...)");
}

} // namespace dbaccess
