#pragma once
// The embedded backend: a SQLite database answering statements of the suite's
// dialect through the Oracle-dialect adapter.

#include "SqliteDialectSupport.h"
#include "dbaccess/Connection.h"
#include "dbaccess/dialect/Translator.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace dbaccess {

struct SqliteOptions {
    std::string path;
    std::string user;
    bool create = false;
};

class SqliteConnection final : public Connection, private dialect::Catalog, private RoutineRegistry {
public:
    explicit SqliteConnection(const SqliteOptions& options);
    ~SqliteConnection() override;

    ResultSet execute(std::string_view sql, const Bindings& params) override;
    ResultSet executeNative(std::string_view sql, const Bindings& params) override;
    bool isOpen() const override { return db_ != nullptr; }
    void close() override;
    std::string user() const override { return session_.user; }
    void setClockOffset(double days) override { session_.clockOffsetDays = days; }
    std::string backend() const override { return "sqlite"; }
    std::unique_ptr<Connection> openReader() const override;

    sqlite3* handle() const { return db_; }
    SessionState& session() { return session_; }

private:
    long long tempSchemaVersion() const;
    // dialect::Catalog
    std::optional<dialect::TableInfo> table(std::string_view name) const override;
    std::optional<RoutineInfo> routine(std::string_view name) const override;
    // RoutineRegistry
    void addRoutine(const std::string& qualifiedName, RoutineInfo info) override;

    void interrupt() noexcept override;
    void checkOpen() const;
    void refreshSchemaVersion() const;
    ResultSet runStep(const dialect::Step& step, const Bindings& params, bool wantRows);
    void runNative(const std::string& sql);

    // One statement at a time: a request may run on another thread while the
    // GUI thread, waiting for it, handles events that also read the database.
    mutable std::mutex busy_;
    sqlite3* db_ = nullptr;
    SessionState session_;
    std::map<std::string, RoutineInfo, CaseInsensitiveLess> routines_;
    mutable std::map<std::string, std::optional<dialect::TableInfo>, CaseInsensitiveLess> tables_;
    mutable long long schemaVersion_ = -1;
    // The version of the temporary schema once the session was set up: the
    // temporary objects every session gets (DUAL, the installers' own).
    long long tempSchemaAtOpen_ = -1;

    TranslationCache cache_;
};

// Maps a SQLite failure to the message the suite's database would give.
// Never includes statement text or bound values.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc);

} // namespace dbaccess
