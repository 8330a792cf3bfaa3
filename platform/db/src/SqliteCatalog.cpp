/*
 * Describes SQLite tables through a caller-supplied text query and caches each answer, misses
 * included, until a new schema version is noted; routines live in a name map filled by addRoutine.
 */
#include "SqliteCatalog.h"

#include "SqliteDialectSupport.h"

namespace dbaccess {

std::optional<dialect::TableInfo> describeSqliteTable(std::string_view name, const SqliteTextQuery& query)
{
    // The table name goes in as ?1; the first column of the first row is the table's name as
    // SQLite stores it.
    const auto found = query(kSqliteTableLookup, std::string(name));
    if (found.empty() || found.front().empty())
        return std::nullopt;
    dialect::TableInfo t;
    t.sqliteName = found.front().front();
    // cid, name, type, notnull, dflt_value, pk
    for (const auto& row : query("PRAGMA table_info(" + dialect::quoteIdentifier(t.sqliteName) + ")", {})) {
        dialect::ColumnInfo c;
        // Column 1 is the column name and column 2 the declared type, whose text decides the
        // SqlType.
        c.name = row.at(1);
        c.type = sqlTypeOfDeclared(row.at(2));
        t.columns.push_back(std::move(c));
    }
    return t;
}

void SqliteCatalog::noteSchemaVersion(long long version)
{
    if (version != schemaVersion_) {
        // Only a changed version drops the cached tables; routines are kept.
        tables_.clear();
        schemaVersion_ = version;
    }
}

void SqliteCatalog::clear()
{
    tables_.clear();
    schemaVersion_ = -1;
}

std::optional<dialect::TableInfo> SqliteCatalog::table(std::string_view name) const
{
    if (const auto cached = tables_.find(name); cached != tables_.end())
        return cached->second;
    // A miss is cached as nullopt too, so an unknown name costs one lookup per schema version.
    std::optional<dialect::TableInfo> info = describeSqliteTable(name, query_);
    tables_.emplace(std::string(name), info);
    return info;
}

std::optional<RoutineInfo> SqliteCatalog::routine(std::string_view name) const
{
    const auto it = routines_.find(name);
    if (it == routines_.end())
        return std::nullopt;
    return it->second;
}

void SqliteCatalog::addRoutine(const std::string& qualifiedName, RoutineInfo info)
{
    routines_[qualifiedName] = std::move(info);
}

} // namespace dbaccess
