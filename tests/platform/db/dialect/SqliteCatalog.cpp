#include "SqliteCatalog.h"

#include "dbaccess/Error.h"
#include "functions/ExactNumbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include <cctype>
#include <fstream>
#include <sstream>

namespace dialect_test {

using dbaccess::SqlType;

SqlType typeOfDeclared(std::string decl)
{
    for (char& c : decl)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (decl.find("DATE") != std::string::npos)
        return SqlType::Date;
    if (decl.find("BLOB") != std::string::npos)
        return SqlType::Blob;
    if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos || decl.find("CLOB") != std::string::npos)
        return SqlType::Text;
    if (decl.find("NUM") != std::string::npos || decl.find("INT") != std::string::npos || decl.find("REAL") != std::string::npos
        || decl.find("FLOA") != std::string::npos)
        return SqlType::Number;
    return SqlType::Unknown;
}

std::optional<dbaccess::dialect::TableInfo> SqliteCatalog::table(std::string_view name) const
{
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db_,
                       "SELECT name FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE",
                       -1, &find, nullptr);
    sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    std::optional<dbaccess::dialect::TableInfo> info;
    if (sqlite3_step(find) == SQLITE_ROW) {
        dbaccess::dialect::TableInfo t;
        t.sqliteName = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
        std::string pragma = "PRAGMA table_info(\"" + t.sqliteName + "\")";
        sqlite3_stmt* cols = nullptr;
        sqlite3_prepare_v2(db_, pragma.c_str(), -1, &cols, nullptr);
        while (sqlite3_step(cols) == SQLITE_ROW) {
            const unsigned char* decl = sqlite3_column_text(cols, 2);
            t.columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(cols, 1)),
                                 typeOfDeclared(decl ? reinterpret_cast<const char*>(decl) : "")});
        }
        sqlite3_finalize(cols);
        info = std::move(t);
    }
    sqlite3_finalize(find);
    return info;
}

std::optional<dbaccess::RoutineInfo> SqliteCatalog::routine(std::string_view name) const
{
    auto it = routines_.find(std::string(name));
    if (it == routines_.end())
        return std::nullopt;
    return it->second;
}

void SqliteCatalog::addRoutine(const std::string& name, dbaccess::RoutineInfo info)
{
    routines_[name] = std::move(info);
}

Database::Database()
{
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        ADD_FAILURE() << "cannot open an in-memory database";
    exec("PRAGMA case_sensitive_like = ON");
    session.user = "TESTER";
    if (dbaccess::dialect::installOracleFunctions(db_, &session) != SQLITE_OK)
        ADD_FAILURE() << "cannot install the Oracle functions";
}

Database::~Database()
{
    sqlite3_close_v2(db_);
}

void Database::exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << "native SQL failed: " << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
}

namespace {

std::string renderNumber(double v)
{
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string render(sqlite3_stmt* st, int i, SqlType type)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, i);
        if (type == SqlType::Date)
            return dbaccess::formatIsoDateTime(dbaccess::fromJulianDay(v));
        return sqlite3_column_type(st, i) == SQLITE_INTEGER ? std::to_string(sqlite3_column_int64(st, i)) : renderNumber(v);
    }
    case SQLITE_TEXT: return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    default:
        // A number only an exact BLOB carries reaches the module as its nearest double.
        if (type == SqlType::Number)
            if (const auto v = dbaccess::dialect::carriedDouble(sqlite3_column_blob(st, i), sqlite3_column_bytes(st, i)))
                return renderNumber(*v);
        return "<blob " + std::to_string(sqlite3_column_bytes(st, i)) + ">";
    }
}

void bind(sqlite3_stmt* st, int index, const dbaccess::Value& v)
{
    const auto& raw = v.raw();
    switch (raw.index()) {
    case 0: sqlite3_bind_null(st, index); break;
    case 1: sqlite3_bind_int64(st, index, std::get<std::int64_t>(raw)); break;
    case 2: sqlite3_bind_double(st, index, std::get<double>(raw)); break;
    case 3: {
        const std::string& s = std::get<std::string>(raw);
        if (s.empty())
            sqlite3_bind_null(st, index);
        else
            sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
    }
    case 4: sqlite3_bind_double(st, index, dbaccess::toJulianDay(std::get<dbaccess::DateTime>(raw))); break;
    default: {
        const auto& b = std::get<dbaccess::Blob>(raw);
        sqlite3_bind_blob(st, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    }
}

SqlType sqlTypeOf(const dbaccess::Value& v)
{
    switch (v.type()) {
    case dbaccess::FieldType::Float:
    case dbaccess::FieldType::Integer: return SqlType::Number;
    case dbaccess::FieldType::Text: return SqlType::Text;
    case dbaccess::FieldType::DateTime: return SqlType::Date;
    case dbaccess::FieldType::Blob: return SqlType::Blob;
    default: return SqlType::Unknown;
    }
}

} // namespace

std::string Result::cell() const
{
    if (rows.size() != 1 || rows[0].size() != 1)
        return "<" + std::to_string(rows.size()) + " rows>";
    return rows[0][0];
}

Result run(Database& db, const dbaccess::dialect::Catalog& catalog, const std::string& sql, const Params& params)
{
    dbaccess::dialect::ParamMap info;
    for (const auto& [name, value] : params) {
        dbaccess::dialect::ParamInfo p;
        p.type = sqlTypeOf(value);
        if (p.type == SqlType::Number || p.type == SqlType::Date)
            p.value = value;
        info.emplace(name, p);
    }
    Result result;
    result.translation = dbaccess::dialect::translate(sql, catalog, info);
    for (const auto& step : result.translation.steps) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), step.sql.c_str(), static_cast<int>(step.sql.size()), &st, nullptr) != SQLITE_OK)
            throw dbaccess::Error(std::string(sqlite3_errmsg(db.handle())) + " [" + step.sql + "]");
        int index = 1;
        for (const std::string& name : step.parameters) {
            auto it = params.find(name);
            bind(st, index++, it == params.end() ? dbaccess::Value() : it->second);
        }
        for (const dbaccess::Value& v : step.hiddenValues)
            bind(st, index++, v);
        result.columns = step.columns;
        result.rows.clear();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.push_back(render(st, i, static_cast<std::size_t>(i) < step.columns.size() ? step.columns[static_cast<std::size_t>(i)].type
                                                                                               : SqlType::Unknown));
            result.rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            std::string msg = sqlite3_errmsg(db.handle());
            sqlite3_finalize(st);
            throw dbaccess::Error(msg);
        }
        result.changes = sqlite3_changes(db.handle());
        sqlite3_finalize(st);
    }
    return result;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string sourceDir()
{
    return EST024_DIALECT_TEST_DIR;
}

} // namespace dialect_test
