#pragma once
// The ODBC backend: a database server reached through the system's ODBC
// driver manager. The server the connection reaches (the driver's DBMS name)
// chooses how statements of the suite's dialect travel:
//   - Oracle gets them unchanged, named parameters turned into markers;
//   - SQLite (the stand-in database through its ODBC driver) gets the
//     Oracle-dialect adapter's translation, as the embedded backend does. The
//     adapter's SQL functions and the database's package routines must be
//     loaded into the driver's SQLite as an extension (LoadExt=).
// The engine's attribute "dialect=oracle" or "dialect=sqlite" chooses instead,
// for a server whose driver names it otherwise (a gateway, a proxy).

#include "Cells.h"
#include "ConnectionString.h"
#include "Handles.h"
#include "../SqliteDialectSupport.h"

#include "dbaccess/Connection.h"
#include "dbaccess/dialect/Translator.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::odbc {

enum class ServerDialect { Oracle, Sqlite };

class OdbcConnection final : public Connection, private dialect::Catalog, private Failures {
public:
    // Connects without prompting. Throws Error (ConnectionLost when the server
    // cannot be reached) with the driver's message and SQLSTATE; no message
    // holds the password.
    explicit OdbcConnection(const ConnectionString& connectionString);
    ~OdbcConnection() override;

    ResultSet execute(std::string_view sql, const Bindings& params) override;
    ResultSet executeNative(std::string_view sql, const Bindings& params) override;
    bool isOpen() const override { return link_ != nullptr && !lost_; }
    void close() override;
    std::string user() const override { return user_; }
    void setClockOffset(double days) override;
    std::string backend() const override { return "odbc"; }

    ServerDialect serverDialect() const { return dialect_; }
    const std::string& dbmsName() const { return dbmsName_; }

    // The driver manager's connection handle (null once closed), for tests
    // that cut the link underneath the engine.
    SQLHDBC nativeHandle() const { return link_ ? link_->get() : SQL_NULL_HDBC; }

private:
    // How the fields of a result are read.
    enum class Reading {
        Server,        // as the server describes its columns
        SqliteTyped,   // SQLite values typed by the adapter's result columns
        SqliteNative,  // SQLite values by what they hold
    };

    // Interruptible: the driver's cancel of the statement running now.
    void interrupt() noexcept override;
    class RunningStatement;

    // dialect::Catalog
    std::optional<dialect::TableInfo> table(std::string_view name) const override;
    std::optional<RoutineInfo> routine(std::string_view name) const override;
    // Failures
    [[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle) const override;
    [[noreturn]] void raise(Diagnostic d) const;

    void checkOpen() const;
    // Runs one statement with plain markers and a value for each; reads its
    // rows when it has any.
    ResultSet run(const std::string& sql, const std::vector<Value>& values, Reading reading,
                  const std::vector<dialect::ResultColumn>* adapterColumns = nullptr) const;
    Value readSqliteField(SQLHSTMT statement, SQLUSMALLINT column, const ColumnDescription& description,
                          SqlType adapterType) const;

    ResultSet executeOracle(std::string_view sql, const Bindings& params);
    ResultSet executeSqlite(std::string_view sql, const Bindings& params);
    ResultSet runStep(const dialect::Step& step, const Bindings& params, bool wantRows);
    ResultSet runNativeStatement(std::string_view sql, const Bindings& params);
    std::vector<Value> namedValues(const std::vector<std::string>& names, const Bindings& params) const;

    void startSqliteSession(const ConnectionString& connectionString);
    bool callIfPresent(const char* function, const std::vector<Value>& arguments, ResultSet* result = nullptr);
    void refreshSchemaVersion() const;

    // One statement at a time: a request may run on another thread while the
    // GUI thread, waiting for it, handles events that also read the database.
    mutable std::mutex busy_;
    // The statement a cancel stops; guarded by runningMutex_, which a cancel
    // holds while the driver cancels, so the handle is not freed under it.
    mutable std::mutex runningMutex_;
    mutable SQLHSTMT running_ = SQL_NULL_HSTMT;

    std::unique_ptr<Environment> env_;
    std::unique_ptr<Link> link_;
    mutable bool lost_ = false;
    ServerDialect dialect_ = ServerDialect::Oracle;
    std::string dbmsName_;
    std::string user_;

    // SQLite dialect: what the adapter knows of the database.
    std::map<std::string, RoutineInfo, CaseInsensitiveLess> routines_;
    mutable std::map<std::string, std::optional<dialect::TableInfo>, CaseInsensitiveLess> tables_;
    mutable long long schemaVersion_ = -1;
    TranslationCache cache_;
};

} // namespace dbaccess::odbc
