/*
 * Keeps every Database in a process-wide registry that is searched by name without regard to case.
 * It builds login connection strings from a Database's parameter lines. A Database uses either an
 * attached connection it does not own or one it opens itself. connection() prefers the attached
 * handle and otherwise opens lazily. close() first closes each query on the list kept by
 * registerQuery and unregisterQuery, then drops both connections.
 */
#include "dbaccess/Database.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"
#include "dbaccess/Query.h"

#include <algorithm>

namespace dbaccess {

namespace {

// A function-local static, so the list already exists when a Database with static storage is
// constructed.
std::vector<Database*>& registry()
{
    static std::vector<Database*> databases;
    return databases;
}

// An ODBC attribute value in braces, a closing brace doubled: it cannot end
// early and add an attribute of its own.
std::string braced(std::string_view value)
{
    // For example, "a}b" becomes "{a}}b}".
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

} // namespace

// For an odbc: server, the user and password become braced UID and PWD attributes, each added only
// when non-empty. For the embedded database the password is dropped and the user is added as
// ";user=NAME".
std::string loginConnectionString(const std::string& server, const std::string& user, const std::string& password)
{
    if (startsWithIgnoringCase(server, "odbc:")) {
        std::string connection = server;
        if (!user.empty())
            connection += ";UID=" + braced(user);
        if (!password.empty())
            connection += ";PWD=" + braced(password);
        return connection;
    }
    // The embedded database has no passwords; a user name cannot carry an
    // option of its own.
    if (user.find(';') != std::string::npos)
        throw Error("ORA-01017: invalid username/password; logon denied");
    return user.empty() ? server : server + ";user=" + user;
}

Database::Database(std::string databaseName) : name_(std::move(databaseName))
{
    registry().push_back(this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // Closing a login of our own cannot usefully fail during destruction.
    }
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Database* Database::find(std::string_view databaseName)
{
    for (Database* db : registry())
        if (equalsIgnoringCase(db->name_, databaseName))
            return db;
    return nullptr;
}

void Database::setParams(std::vector<std::string> lines)
{
    // The parameter lines can only be replaced while the database is closed.
    if (isConnected())
        throw Error("Cannot perform this operation on an open database");
    params_ = std::move(lines);
}

void Database::setParamsText(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    setParams(std::move(lines));
}

std::optional<std::string> Database::paramValue(std::string_view name) const
{
    // The first line whose text before the first "=" matches name wins, with blanks trimmed and
    // case ignored. Lines without "=" are skipped. The value is returned untrimmed: "User Name =
    // SCOTT" gives " SCOTT" for "USER NAME".
    for (const std::string& line : params_) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (equalsIgnoringCase(trimBlanks(std::string_view(line).substr(0, eq)), trimBlanks(name)))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

void Database::attach(Connection* handle)
{
    if (!handle)
        throw Error("Invalid database handle");
    // Attaching replaces a self-opened connection: its queries are closed and it is released
    // before the handle is taken.
    if (own_)
        close();
    attached_ = handle;
}

void Database::detach()
{
    attached_ = nullptr;
}

void Database::open()
{
    if (isConnected())
        return;
    // A resolver, when set, replaces the SERVER NAME, USER NAME and PASSWORD parameters entirely.
    const std::string connectionString = resolver_ ? resolver_(*this)
                                                   : loginConnectionString(paramValue("SERVER NAME").value_or(""),
                                                                           paramValue("USER NAME").value_or(""),
                                                                           paramValue("PASSWORD").value_or(""));
    // own_ is set before afterConnect runs, so the callback can already reach the connection
    // through connection().
    own_ = Connection::open(connectionString);
    if (afterConnect)
        afterConnect(*this);  // on failure the connection stays open
}

void Database::closeDataSets()
{
    // Closing a query unregisters it; work on a copy.
    std::vector<Query*> open = queries_;
    for (Query* q : open)
        q->close();
    queries_.clear();
}

void Database::close()
{
    closeDataSets();
    attached_ = nullptr;
    own_.reset();
}

Connection& Database::connection()
{
    // An attached handle wins even when an own connection also exists.
    if (attached_)
        return *attached_;
    if (!own_)
        open();
    return *own_;
}

void Database::registerQuery(Query* q)
{
    // A query registered twice is kept once.
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end())
        queries_.push_back(q);
}

void Database::unregisterQuery(Query* q)
{
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

} // namespace dbaccess
