#include "dbaccess/Database.h"

#include "dbaccess/Error.h"
#include "dbaccess/Query.h"

#include <algorithm>
#include <cctype>

namespace dbaccess {

namespace {

std::vector<Database*>& registry()
{
    static std::vector<Database*> databases;
    return databases;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

std::string trim(std::string_view s)
{
    auto b = s.find_first_not_of(" \t");
    auto e = s.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

} // namespace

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
        if (equalsNoCase(db->name_, databaseName))
            return db;
    return nullptr;
}

void Database::setParams(std::vector<std::string> lines)
{
    if (isConnected())
        throw Error("Cannot perform this operation on an open database");
    params_ = std::move(lines);
}

void Database::setParamsText(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one line break.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    setParams(std::move(lines));
}

std::optional<std::string> Database::paramValue(std::string_view name) const
{
    for (const std::string& line : params_) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (equalsNoCase(trim(std::string_view(line).substr(0, eq)), trim(name)))
            return line.substr(eq + 1);
    }
    return std::nullopt;
}

void Database::attach(Connection* handle)
{
    if (!handle)
        throw Error("Invalid database handle");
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
    std::string connectionString;
    if (resolver_) {
        connectionString = resolver_(*this);
    } else {
        connectionString = paramValue("SERVER NAME").value_or("");
        if (auto user = paramValue("USER NAME"))
            connectionString += ";user=" + *user;
    }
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
    if (attached_)
        return *attached_;
    if (!own_)
        open();
    return *own_;
}

void Database::registerQuery(Query* q)
{
    if (std::find(queries_.begin(), queries_.end(), q) == queries_.end())
        queries_.push_back(q);
}

void Database::unregisterQuery(Query* q)
{
    queries_.erase(std::remove(queries_.begin(), queries_.end(), q), queries_.end());
}

} // namespace dbaccess
