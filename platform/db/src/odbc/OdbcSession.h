#pragma once
// The ODBC backend: a database server reached through the system's ODBC
// driver manager. What every ODBC session shares is here: the handles, one
// statement at a time, the driver's cancel, running a statement with plain
// markers and reading its fields, and the engine's exception for a driver's
// diagnostics. The server the connection reaches (the driver's DBMS name)
// chooses how statements of the suite's dialect travel, one subclass each:
//   - OracleOdbcConnection: Oracle gets them unchanged, named parameters
//     turned into markers;
//   - SqliteOdbcConnection: SQLite (the stand-in database through its ODBC
//     driver) gets the Oracle-dialect adapter's translation, as the embedded
//     backend does.
// The engine's attribute "dialect=oracle" or "dialect=sqlite" chooses instead,
// for a server whose driver names it otherwise (a gateway, a proxy).

#include "Cells.h"
#include "ConnectionString.h"
#include "Handles.h"

#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/dialect/Translator.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::odbc {

// A connected link to the driver manager, before the path is chosen.
struct OdbcLink {
    std::unique_ptr<Environment> env;
    std::unique_ptr<Link> link;
    std::string dbmsName;  // the driver's DBMS name, e.g. "Oracle", "SQLite"
    std::string source;    // what names the data source in messages: "DSN=PLANT", never a credential
};

class OdbcSession : public Connection, public NativeAccess, protected Failures {
public:
    // Connects without prompting and chooses the path. Throws Error
    // (ConnectionLost when the server cannot be reached) with the driver's
    // message, its SQLSTATE and the data source; no message holds the password.
    static std::unique_ptr<Connection> open(const ConnectionString& connectionString);

    ~OdbcSession() override;

    bool isOpen() const override { return link_ != nullptr && !lost_; }
    void close() override;
    std::string user() const override { return user_; }
    std::string backend() const override { return "odbc"; }

    // NativeAccess: the server's own language, unchanged but for the markers.
    ResultSet executeNative(std::string_view sql, const Bindings& params) override;

    const std::string& dbmsName() const { return dbmsName_; }
    // The driver manager's connection handle (null once closed), for tests
    // that cut the link underneath the engine.
    SQLHDBC nativeHandle() const { return link_ ? link_->get() : SQL_NULL_HDBC; }

protected:
    // How the fields of a result are read.
    enum class Reading {
        Server,        // as the server describes its columns
        SqliteTyped,   // SQLite values typed by the adapter's result columns
        SqliteNative,  // SQLite values by what they hold
    };

    OdbcSession(OdbcLink link, DateForm dates);

    // Runs one statement with plain markers and a value for each; reads its
    // rows when it has any. Stops at the driver's cancel.
    ResultSet run(const std::string& sql, const std::vector<Value>& values, Reading reading,
                  const std::vector<dialect::ResultColumn>* adapterColumns = nullptr) const;
    // The values of named parameters, in order; ORA-01008 for one not bound.
    std::vector<Value> namedValues(const std::vector<std::string>& names, const Bindings& params) const;
    void checkOpen() const;
    // Held while a statement of the suite's dialect or the server's own runs.
    std::mutex& busy() const { return busy_; }
    const std::string& source() const { return source_; }

    // The statements of a text in the server's own language, and how their
    // fields are read.
    virtual std::vector<std::string_view> nativeStatements(std::string_view sql) const { return {sql}; }
    virtual Reading nativeReading() const { return Reading::Server; }
    // A path may word the server's own failures as the suite's database would.
    virtual void wordFailure(Diagnostic& diagnostic, bool& lost) const;

    std::string user_;

private:
    class RunningStatement;

    // Failures
    [[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle) const override;
    // Interruptible: the driver's cancel of the statement running now.
    void interrupt() noexcept override;

    ResultSet runNativeStatement(std::string_view sql, const Bindings& params);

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
    DateForm dates_;
    std::string dbmsName_;
    std::string source_;
};

// Offset of the first character from `i` that is no white space and no comment.
std::size_t skipSpaceAndComments(std::string_view sql, std::size_t i = 0);

// The first word of a statement, upper case ("SELECT", "BEGIN", "INSERT").
std::string firstKeyword(std::string_view sql);

} // namespace dbaccess::odbc
