#pragma once
// What the adapter knows of a SQLite database, shared by the embedded backend
// and the ODBC path to a SQLite database: its tables and views (each looked up
// once, and forgotten when the database's schema changes) and its package
// routines. How a lookup reaches the database is the backend's.

#include "dbaccess/AsciiText.h"
#include "dbaccess/Session.h"
#include "dbaccess/dialect/Translator.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess {

// Runs one SQLite statement whose ?1 (when it has one) is bound to `text` and
// gives its rows' first columns as text (NULL as ""). The catalog's lookups
// need nothing else.
using SqliteTextQuery = std::function<std::vector<std::vector<std::string>>(const std::string& sql, const std::string& text)>;

// A table or view found by name without regard to case (the file's and the
// session's temporary ones), with its columns; nullopt when there is none.
std::optional<dialect::TableInfo> describeSqliteTable(std::string_view name, const SqliteTextQuery& query);

class SqliteCatalog final : public dialect::Catalog, public RoutineRegistry {
public:
    explicit SqliteCatalog(SqliteTextQuery query) : query_(std::move(query)) {}

    // The database's schema version (PRAGMA schema_version) before a
    // statement is translated: the tables are looked up again after a change.
    void noteSchemaVersion(long long version);
    void clear();

    // dialect::Catalog
    std::optional<dialect::TableInfo> table(std::string_view name) const override;
    std::optional<RoutineInfo> routine(std::string_view name) const override;
    // RoutineRegistry
    void addRoutine(const std::string& qualifiedName, RoutineInfo info) override;

private:
    SqliteTextQuery query_;
    std::map<std::string, RoutineInfo, CaseInsensitiveLess> routines_;
    mutable std::map<std::string, std::optional<dialect::TableInfo>, CaseInsensitiveLess> tables_;
    long long schemaVersion_ = -1;
};

} // namespace dbaccess
