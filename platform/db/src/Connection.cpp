/*
 * Opens a session from a connection string. The backend is chosen by the scheme before the first
 * colon, compared in lower case. For sqlite, the rest is a file path followed by
 * semicolon-separated key=value options that fill SqliteOptions. For odbc, the rest goes to the
 * ODBC connection-string parser. Any other scheme, or none, throws ORA-12154.
 */
#include "dbaccess/Connection.h"

#include "SqliteConnection.h"
#include "odbc/OdbcSession.h"
#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

namespace dbaccess {

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::open(std::string_view connectionString)
{
    const auto colon = connectionString.find(':');
    // Text without a colon gives an empty scheme, which matches no backend and reaches the final
    // throw.
    const std::string scheme = colon == std::string_view::npos ? std::string() : asciiLower(std::string(connectionString.substr(0, colon)));
    if (scheme == "sqlite") {
        SqliteOptions options;
        std::string_view rest = connectionString.substr(colon + 1);
        // PATH;key=value;... — keys compare without regard to case.
        auto semi = rest.find(';');
        options.path = std::string(trimBlanks(rest.substr(0, semi)));
        // Each pass moves past the last semicolon. For example,
        // "sqlite:a.db;user=SCOTT;;create=yes" gives path "a.db" and user "SCOTT", skips the empty
        // item and sets create.
        while (semi != std::string_view::npos) {
            rest = rest.substr(semi + 1);
            semi = rest.find(';');
            std::string_view item = rest.substr(0, semi);
            if (trimBlanks(item).empty())
                continue;
            auto eq = item.find('=');
            std::string key = asciiLower(std::string(trimBlanks(item.substr(0, eq))));
            // An option without "=" has an empty value, so a bare "create" leaves creation off.
            std::string value = eq == std::string_view::npos ? std::string() : std::string(trimBlanks(item.substr(eq + 1)));
            if (key == "user" || key == "uid")
                options.user = value;
            else if (key == "create")
                options.create = value == "1" || equalsIgnoringCase(value, "true") || equalsIgnoringCase(value, "yes");
            else if (key == "password" || key == "pwd")
                ; // the embedded database has no user passwords
            else
                throw Error("ORA-12154: unknown connection option '" + key + "'");
        }
        // Catches strings such as "sqlite:;user=X", where only options follow the colon.
        if (options.path.empty())
            throw Error("ORA-12154: the connection string names no database file");
        return std::make_unique<SqliteConnection>(options);
    }
    if (scheme == "odbc")
        return odbc::OdbcSession::open(odbc::ConnectionString::parse(connectionString.substr(colon + 1)));
    throw Error("ORA-12154: unsupported connection string (expected sqlite:PATH or odbc:DSN=NAME;...)");
}

} // namespace dbaccess
