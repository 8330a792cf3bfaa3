#include "SqliteConnection.h"

#include "SqliteInstallers.h"
#include "dbaccess/Error.h"

#include <sqlite3.h>

#include <cstring>

namespace dbaccess {

namespace {

// Finalizes a prepared statement on every path.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

std::string afterPrefix(const std::string& msg, std::string_view prefix)
{
    return msg.substr(prefix.size());
}

SqlType sqlTypeOf(const Value& v)
{
    switch (v.type()) {
    case FieldType::Float:
    case FieldType::Integer: return SqlType::Number;
    case FieldType::Text: return SqlType::Text;
    case FieldType::DateTime: return SqlType::Date;
    case FieldType::Blob: return SqlType::Blob;
    default: return SqlType::Unknown;
    }
}

FieldType fieldTypeOf(SqlType t)
{
    switch (t) {
    case SqlType::Number: return FieldType::Float;
    case SqlType::Text: return FieldType::Text;
    case SqlType::Date: return FieldType::DateTime;
    case SqlType::Blob: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& v)
{
    int rc = SQLITE_OK;
    const auto& raw = v.raw();
    switch (raw.index()) {
    case 0: rc = sqlite3_bind_null(stmt, index); break;
    case 1: rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(raw)); break;
    case 2: rc = sqlite3_bind_double(stmt, index, std::get<double>(raw)); break;
    case 3: {
        const std::string& s = std::get<std::string>(raw);
        // The suite's database holds no empty text: '' is NULL.
        rc = s.empty() ? sqlite3_bind_null(stmt, index)
                       : sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: rc = sqlite3_bind_double(stmt, index, toJulianDay(std::get<DateTime>(raw))); break;
    case 5: {
        const Blob& b = std::get<Blob>(raw);
        rc = sqlite3_bind_blob(stmt, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
}

// Reads column i of the current row as the type the adapter gave the column.
Value readColumn(sqlite3_stmt* stmt, int i, SqlType type)
{
    int t = sqlite3_column_type(stmt, i);
    if (t == SQLITE_NULL)
        return Value();
    switch (type) {
    case SqlType::Date:
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            return Value::fromDateTime(fromJulianDay(sqlite3_column_double(stmt, i)));
        if (t == SQLITE_TEXT) {
            // A date written as text by another tool still reads as a date.
            DateTime d;
            std::string s(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
            if (parseIsoDateTime(s, d))
                return Value::fromDateTime(d);
            return Value::fromText(std::move(s));
        }
        break;
    case SqlType::Text:
        if (t == SQLITE_INTEGER)
            return Value::fromText(std::to_string(sqlite3_column_int64(stmt, i)));
        if (t == SQLITE_FLOAT)
            return Value::fromText(formatNumber(sqlite3_column_double(stmt, i)));
        break;
    case SqlType::Number:
        if (t == SQLITE_INTEGER)
            return Value::fromFloat(static_cast<double>(sqlite3_column_int64(stmt, i)));
        if (t == SQLITE_FLOAT)
            return Value::fromFloat(sqlite3_column_double(stmt, i));
        break;
    default: break;
    }
    switch (t) {
    case SQLITE_INTEGER: return Value::fromInteger(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT: return Value::fromFloat(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        std::string s(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        return s.empty() ? Value() : Value::fromText(std::move(s));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
        return Value::fromBlob(Blob(p, p + sqlite3_column_bytes(stmt, i)));
    }
    default: return Value();
    }
}

std::string quoteIdentifier(std::string_view name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

SqlType sqlTypeOfDeclared(std::string decl)
{
    for (char& c : decl)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (decl.find("DATE") != std::string::npos || decl.find("TIMESTAMP") != std::string::npos)
        return SqlType::Date;
    if (decl.find("BLOB") != std::string::npos || decl.find("RAW") != std::string::npos)
        return SqlType::Blob;
    if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos || decl.find("CLOB") != std::string::npos)
        return SqlType::Text;
    if (decl.find("NUM") != std::string::npos || decl.find("INT") != std::string::npos || decl.find("REAL") != std::string::npos
        || decl.find("FLOA") != std::string::npos || decl.find("DOUB") != std::string::npos || decl.find("DEC") != std::string::npos)
        return SqlType::Number;
    return SqlType::Unknown;
}

} // namespace

[[noreturn]] void throwSqliteError(sqlite3* db, int rc)
{
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN
        || primary == SQLITE_MISUSE)
        throw ConnectionLost("ORA-03113: end-of-file on communication channel (" + msg + ")");
    if (startsWith(msg, "ORA-") || startsWith(msg, "PLS-"))
        throw Error(msg);
    if (startsWith(msg, "no such table: "))
        throw Error("ORA-00942: table or view does not exist (" + afterPrefix(msg, "no such table: ") + ")");
    if (startsWith(msg, "no such column: "))
        throw Error("ORA-00904: \"" + afterPrefix(msg, "no such column: ") + "\": invalid identifier");
    if (startsWith(msg, "no such function: "))
        throw Error("ORA-00904: \"" + afterPrefix(msg, "no such function: ") + "\": invalid identifier");
    if (startsWith(msg, "UNIQUE constraint failed: "))
        throw Error("ORA-00001: unique constraint (" + afterPrefix(msg, "UNIQUE constraint failed: ") + ") violated");
    if (startsWith(msg, "NOT NULL constraint failed: "))
        throw Error("ORA-01400: cannot insert NULL into (" + afterPrefix(msg, "NOT NULL constraint failed: ") + ")");
    if (startsWith(msg, "FOREIGN KEY constraint failed"))
        throw Error("ORA-02291: integrity constraint violated - parent key not found");
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw Error("ORA-00054: resource busy (" + msg + ")");
    throw Error("ORA-00900: invalid SQL statement (" + msg + ")");
}

SqliteConnection::SqliteConnection(const SqliteOptions& options)
{
    session_.user = options.user;
    for (char& c : session_.user)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (options.create || options.path == ":memory:")
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(options.path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw ConnectionLost("ORA-12154: could not open the database " + options.path + " (" + msg + ")");
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
        // Oracle's LIKE tells upper and lower case apart.
        runNative("PRAGMA case_sensitive_like = ON");
        // The one-row table of the suite's database, per connection, outside the file.
        runNative("CREATE TEMP VIEW IF NOT EXISTS \"DUAL\" AS SELECT 'X' AS \"DUMMY\"");
        rc = dialect::installOracleFunctions(db_, &session_);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc);
        for (SqliteInstaller install : registeredSqliteInstallers())
            install(db_, session_, *this);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    cache_.clear();
    cacheIndex_.clear();
}

void SqliteConnection::checkOpen() const
{
    if (!db_)
        throw ConnectionLost("ORA-03114: not connected to ORACLE");
}

void SqliteConnection::runNative(const std::string& sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc);
}

void SqliteConnection::addRoutine(const std::string& qualifiedName, RoutineInfo info)
{
    routines_[qualifiedName] = std::move(info);
}

std::optional<RoutineInfo> SqliteConnection::routine(std::string_view name) const
{
    auto it = routines_.find(std::string(name));
    if (it == routines_.end())
        return std::nullopt;
    return it->second;
}

void SqliteConnection::refreshSchemaVersion() const
{
    Statement st;
    if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &st.stmt, nullptr) != SQLITE_OK)
        throwSqliteError(db_, sqlite3_errcode(db_));
    long long version = sqlite3_step(st.stmt) == SQLITE_ROW ? sqlite3_column_int64(st.stmt, 0) : -1;
    if (version != schemaVersion_) {
        tables_.clear();
        schemaVersion_ = version;
    }
}

std::optional<dialect::TableInfo> SqliteConnection::table(std::string_view name) const
{
    auto cached = tables_.find(std::string(name));
    if (cached != tables_.end())
        return cached->second;

    std::optional<dialect::TableInfo> info;
    Statement find;
    const char* sql = "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
                      "UNION ALL SELECT name FROM sqlite_temp_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db_, sql, -1, &find.stmt, nullptr) != SQLITE_OK)
        throwSqliteError(db_, sqlite3_errcode(db_));
    sqlite3_bind_text(find.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(find.stmt) == SQLITE_ROW) {
        dialect::TableInfo t;
        t.sqliteName = reinterpret_cast<const char*>(sqlite3_column_text(find.stmt, 0));
        Statement cols;
        std::string pragma = "PRAGMA table_info(" + quoteIdentifier(t.sqliteName) + ")";
        if (sqlite3_prepare_v2(db_, pragma.c_str(), -1, &cols.stmt, nullptr) != SQLITE_OK)
            throwSqliteError(db_, sqlite3_errcode(db_));
        while (sqlite3_step(cols.stmt) == SQLITE_ROW) {
            dialect::ColumnInfo c;
            c.name = reinterpret_cast<const char*>(sqlite3_column_text(cols.stmt, 1));
            const unsigned char* decl = sqlite3_column_text(cols.stmt, 2);
            c.type = sqlTypeOfDeclared(decl ? reinterpret_cast<const char*>(decl) : "");
            t.columns.push_back(std::move(c));
        }
        info = std::move(t);
    }
    tables_.emplace(std::string(name), info);
    return info;
}

const dialect::Translation& SqliteConnection::translation(std::string_view sql, const dialect::ParamMap& params)
{
    // The key carries the parameters' types, and the values of numbers and
    // dates, because the adapter folds those into the statement.
    std::string key(sql);
    key += '\x1f';
    for (const auto& [name, info] : params) {
        key += name;
        key += '=';
        key += std::to_string(static_cast<int>(info.type));
        if (info.value && (info.type == SqlType::Number || info.type == SqlType::Date)) {
            char buf[40];
            std::snprintf(buf, sizeof buf, ":%.17g", info.value->asFloat());
            key += buf;
        }
        key += '\x1e';
    }
    auto hit = cacheIndex_.find(key);
    if (hit != cacheIndex_.end()) {
        cache_.splice(cache_.begin(), cache_, hit->second);
        return hit->second->translation;
    }
    dialect::Translation t = dialect::translate(sql, *this, params);
    cache_.push_front(CacheEntry{key, std::move(t)});
    cacheIndex_[key] = cache_.begin();
    constexpr std::size_t kCacheSize = 64;
    if (cache_.size() > kCacheSize) {
        cacheIndex_.erase(cache_.back().key);
        cache_.pop_back();
    }
    return cache_.front().translation;
}

ResultSet SqliteConnection::runStep(const dialect::Step& step, const Bindings& params, bool wantRows)
{
    Statement st;
    int rc = sqlite3_prepare_v2(db_, step.sql.c_str(), static_cast<int>(step.sql.size()), &st.stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc);
    int index = 1;
    for (const std::string& name : step.parameters) {
        auto it = params.find(name);
        if (it == params.end())
            throw Error("ORA-01008: not all variables bound (" + name + ")");
        bindValue(db_, st.stmt, index++, it->second);
    }
    for (const Value& hidden : step.hiddenValues)
        bindValue(db_, st.stmt, index++, hidden);

    ResultSet result;
    const int columnCount = sqlite3_column_count(st.stmt);
    std::vector<SqlType> types(static_cast<std::size_t>(columnCount), SqlType::Unknown);
    if (wantRows) {
        for (int i = 0; i < columnCount; ++i) {
            ResultColumn c;
            if (static_cast<std::size_t>(i) < step.columns.size()) {
                c.name = step.columns[static_cast<std::size_t>(i)].name;
                types[static_cast<std::size_t>(i)] = step.columns[static_cast<std::size_t>(i)].type;
            } else {
                c.name = sqlite3_column_name(st.stmt, i);
            }
            c.type = fieldTypeOf(types[static_cast<std::size_t>(i)]);
            result.columns.push_back(std::move(c));
        }
    }
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (!wantRows)
            continue;
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(columnCount));
        for (int i = 0; i < columnCount; ++i)
            row.push_back(readColumn(st.stmt, i, types[static_cast<std::size_t>(i)]));
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throwSqliteError(db_, rc);
    if (wantRows) {
        // A column the adapter could not type takes the type of its first value;
        // numbers of the suite's database are floating-point fields.
        for (std::size_t i = 0; i < result.columns.size(); ++i) {
            if (result.columns[i].type != FieldType::Unknown)
                continue;
            for (const auto& row : result.rows) {
                if (!row[i].isNull()) {
                    FieldType t = row[i].type();
                    result.columns[i].type = t == FieldType::Integer ? FieldType::Float : t;
                    break;
                }
            }
        }
    } else {
        result.rowsAffected = sqlite3_changes64(db_);
    }
    return result;
}

ResultSet SqliteConnection::execute(std::string_view sql, const Bindings& params)
{
    checkOpen();
    refreshSchemaVersion();
    dialect::ParamMap paramInfo;
    for (const auto& [name, value] : params) {
        dialect::ParamInfo info;
        info.type = sqlTypeOf(value);
        if (info.type == SqlType::Number || info.type == SqlType::Date)
            info.value = value;
        paramInfo.emplace(name, std::move(info));
    }
    // Copy: running the steps may translate other statements (no re-entry
    // today, but the cache entry must not move under us).
    const dialect::Translation t = translation(sql, paramInfo);
    switch (t.kind) {
    case dialect::Translation::Kind::Query: {
        ResultSet r = runStep(t.steps.at(0), params, true);
        return r;
    }
    case dialect::Translation::Kind::Block: {
        // A block is one unit: all its statements or none of them.
        runNative("SAVEPOINT dbaccess_block");
        try {
            for (const dialect::Step& step : t.steps)
                runStep(step, params, false);
        } catch (...) {
            if (db_) {
                char* err = nullptr;
                sqlite3_exec(db_, "ROLLBACK TO dbaccess_block; RELEASE dbaccess_block", nullptr, nullptr, &err);
                sqlite3_free(err);
            }
            throw;
        }
        runNative("RELEASE dbaccess_block");
        ResultSet r;
        r.rowsAffected = 0;
        return r;
    }
    default: {
        long long changed = 0;
        for (const dialect::Step& step : t.steps)
            changed += runStep(step, params, false).rowsAffected;
        ResultSet r;
        r.rowsAffected = t.kind == dialect::Translation::Kind::Dml ? changed : 0;
        return r;
    }
    }
}

ResultSet SqliteConnection::executeNative(std::string_view sql, const Bindings& params)
{
    checkOpen();
    ResultSet result;
    std::string text(sql);
    const char* tail = text.c_str();
    const char* end = text.c_str() + text.size();
    while (tail < end) {
        Statement st;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &st.stmt, &next);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc);
        tail = next;
        if (!st.stmt)
            continue;  // whitespace or a comment
        const int paramCount = sqlite3_bind_parameter_count(st.stmt);
        for (int i = 1; i <= paramCount; ++i) {
            const char* pname = sqlite3_bind_parameter_name(st.stmt, i);
            if (!pname)
                throw Error("ORA-01008: not all variables bound");
            auto it = params.find(std::string(pname + 1));
            if (it == params.end())
                throw Error(std::string("ORA-01008: not all variables bound (") + (pname + 1) + ")");
            bindValue(db_, st.stmt, i, it->second);
        }
        const int columnCount = sqlite3_column_count(st.stmt);
        ResultSet r;
        for (int i = 0; i < columnCount; ++i)
            r.columns.push_back(ResultColumn{sqlite3_column_name(st.stmt, i), FieldType::Unknown});
        while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
            std::vector<Value> row;
            for (int i = 0; i < columnCount; ++i)
                row.push_back(readColumn(st.stmt, i, SqlType::Unknown));
            r.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            throwSqliteError(db_, rc);
        for (std::size_t i = 0; i < r.columns.size(); ++i)
            for (const auto& row : r.rows)
                if (!row[i].isNull()) {
                    r.columns[i].type = row[i].type();
                    break;
                }
        r.rowsAffected = columnCount ? -1 : sqlite3_changes64(db_);
        result = std::move(r);
    }
    return result;
}

} // namespace dbaccess
