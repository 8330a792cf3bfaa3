#pragma once
// The module's database object: a named connection ("Data_Base") that queries
// find by name. It is either attached to a connection that the host owns, or
// logs in by itself from its parameter list.

#include "dbaccess/Connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess {

class Query;

// The connection string of a login: the server's connection string with the
// user and password added so that neither can add an option of its own. An
// ODBC server gets them as braced UID and PWD values; the embedded database
// has no passwords and refuses a user name that holds ';' (ORA-01017).
std::string loginConnectionString(const std::string& server, const std::string& user, const std::string& password);

class Database {
public:
    explicit Database(std::string databaseName = "Data_Base");
    ~Database();  // closes its data sets; detaches, or closes its own login
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& databaseName() const { return name_; }

    // Parameter list: lines "name=value". Names compare without regard to case
    // and the first matching line wins. Replacing the list throws while the
    // database is attached or connected.
    const std::vector<std::string>& params() const { return params_; }
    void setParams(std::vector<std::string> lines);
    void setParamsText(std::string_view text);  // lines separated by CR LF or LF
    // Value of the first line whose name matches; nullopt when there is none.
    std::optional<std::string> paramValue(std::string_view name) const;

    // Attaching to a host's connection: every query runs in the host's session.
    // Attaching does not run the after-connect handler.
    void attach(Connection* handle);
    void detach();
    bool isAttached() const { return attached_ != nullptr; }

    // A login of its own, built from the parameter list ("SERVER NAME" is the
    // connection string or a server alias that the login resolver maps,
    // "USER NAME", "PASSWORD"). Runs the after-connect handler; when the handler
    // throws, the connection stays open and the error propagates.
    void open();
    bool isConnected() const { return attached_ != nullptr || own_ != nullptr; }

    // Closes every data set open on this database, then detaches or closes the login.
    void close();
    void closeDataSets();

    // The connection to use now; logs in by itself when neither attached nor connected.
    Connection& connection();

    std::function<void(Database&)> afterConnect;

    // Maps the parameter list to a connection string for a login of its own.
    // The default is loginConnectionString of SERVER NAME (a connection
    // string), USER NAME and PASSWORD.
    using LoginResolver = std::function<std::string(const Database&)>;
    void setLoginResolver(LoginResolver resolver) { resolver_ = std::move(resolver); }

    // The database registered under a name (case-insensitive), or nullptr.
    static Database* find(std::string_view databaseName);

private:
    friend class Query;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);

    std::string name_;
    std::vector<std::string> params_;
    Connection* attached_ = nullptr;
    std::unique_ptr<Connection> own_;
    std::vector<Query*> queries_;
    LoginResolver resolver_;
};

} // namespace dbaccess
