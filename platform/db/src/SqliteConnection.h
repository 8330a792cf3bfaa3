#pragma once
// The embedded backend: a SQLite database answering statements of the suite's
// dialect through the Oracle-dialect adapter.

#include "SqliteCatalog.h"
#include "SqliteDialectSupport.h"
#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"
#include "dbaccess/dialect/Translator.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace dbaccess {

struct SqliteOptions {
    std::string path;
    std::string user;
    bool create = false;
};

class SqliteConnection final : public Connection, public NativeAccess {
public:
    explicit SqliteConnection(const SqliteOptions& options);
    ~SqliteConnection() override;

    ResultSet execute(std::string_view sql, const Bindings& params) override;
    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    std::string user() const override { return session_.user; }
    std::string backend() const override { return "sqlite"; }
    std::unique_ptr<Connection> openReader() const override;

    // NativeAccess
    ResultSet executeNative(std::string_view sql, const Bindings& params) override;
    void setClockOffset(double days) override { session_.clockOffsetDays = days; }

private:
    long long tempSchemaVersion() const;
    void interrupt() noexcept override;
    void checkOpen() const;
    long long schemaVersion() const;
    // The rows of one SQLite statement as text, ?1 bound to `text`.
    std::vector<std::vector<std::string>> textRows(const std::string& sql, const std::string& text) const;
    ResultSet runStep(const dialect::Step& step, const Bindings& params, bool wantRows);
    void runNative(const std::string& sql);

    // One statement at a time: a request may run on another thread while the
    // GUI thread, waiting for it, handles events that also read the database.
    mutable std::mutex busy_;
    sqlite3* db_ = nullptr;
    SessionState session_;
    SqliteCatalog catalog_;
    // The version of the temporary schema once the session was set up: the
    // temporary objects every session gets (DUAL, the installers' own).
    long long tempSchemaAtOpen_ = -1;
    TranslationCache cache_;
};

// Maps a SQLite failure to the message the suite's database would give.
// Never includes statement text or bound values.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc);

} // namespace dbaccess
