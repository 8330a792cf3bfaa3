#include "SqliteDialectSupport.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>

namespace dbaccess {

namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

std::string afterPrefix(const std::string& msg, std::string_view prefix)
{
    return msg.substr(prefix.size());
}

} // namespace

Value valueOfCell(SqliteCell cell, SqlType type)
{
    if (std::holds_alternative<std::monostate>(cell))
        return Value();
    switch (type) {
    case SqlType::Date:
        if (const auto* i = std::get_if<std::int64_t>(&cell))
            return Value::fromDateTime(fromJulianDay(static_cast<double>(*i)));
        if (const auto* d = std::get_if<double>(&cell))
            return Value::fromDateTime(fromJulianDay(*d));
        if (auto* s = std::get_if<std::string>(&cell)) {
            // A date written as text by another tool still reads as a date.
            DateTime date;
            if (parseIsoDateTime(*s, date))
                return Value::fromDateTime(date);
            return Value::fromText(std::move(*s));
        }
        break;
    case SqlType::Text:
        if (const auto* i = std::get_if<std::int64_t>(&cell))
            return Value::fromText(std::to_string(*i));
        if (const auto* d = std::get_if<double>(&cell))
            return Value::fromText(formatNumber(*d));
        break;
    case SqlType::Number:
        if (const auto* i = std::get_if<std::int64_t>(&cell))
            return Value::fromFloat(static_cast<double>(*i));
        if (const auto* d = std::get_if<double>(&cell))
            return Value::fromFloat(*d);
        break;
    default: break;
    }
    switch (cell.index()) {
    case 1: return Value::fromInteger(std::get<std::int64_t>(cell));
    case 2: return Value::fromFloat(std::get<double>(cell));
    case 3: {
        std::string& s = std::get<std::string>(cell);
        return s.empty() ? Value() : Value::fromText(std::move(s));
    }
    case 4: return Value::fromBlob(std::move(std::get<Blob>(cell)));
    default: return Value();
    }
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

dialect::ParamMap paramInfoFor(const Bindings& params)
{
    dialect::ParamMap paramInfo;
    for (const auto& [name, value] : params) {
        dialect::ParamInfo info;
        info.type = sqlTypeOf(value);
        if (info.type == SqlType::Number || info.type == SqlType::Date)
            info.value = value;
        paramInfo.emplace(name, std::move(info));
    }
    return paramInfo;
}

void typeColumnsFromValues(ResultSet& result)
{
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
}

std::string quoteSqliteIdentifier(std::string_view name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

SqliteFailure oracleStyleFailure(const std::string& msg, int rc)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN
        || primary == SQLITE_MISUSE)
        return {"ORA-03113: end-of-file on communication channel (" + msg + ")", true};
    if (startsWith(msg, "ORA-") || startsWith(msg, "PLS-"))
        return {msg};
    if (startsWith(msg, "no such table: "))
        return {"ORA-00942: table or view does not exist (" + afterPrefix(msg, "no such table: ") + ")"};
    if (startsWith(msg, "no such column: "))
        return {"ORA-00904: \"" + afterPrefix(msg, "no such column: ") + "\": invalid identifier"};
    if (startsWith(msg, "no such function: "))
        return {"ORA-00904: \"" + afterPrefix(msg, "no such function: ") + "\": invalid identifier"};
    if (startsWith(msg, "UNIQUE constraint failed: "))
        return {"ORA-00001: unique constraint (" + afterPrefix(msg, "UNIQUE constraint failed: ") + ") violated"};
    if (startsWith(msg, "NOT NULL constraint failed: "))
        return {"ORA-01400: cannot insert NULL into (" + afterPrefix(msg, "NOT NULL constraint failed: ") + ")"};
    if (startsWith(msg, "FOREIGN KEY constraint failed"))
        return {"ORA-02291: integrity constraint violated - parent key not found"};
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return {"ORA-00054: resource busy (" + msg + ")"};
    return {"ORA-00900: invalid SQL statement (" + msg + ")"};
}

ResultSet runTranslation(const dialect::Translation& t,
                         const std::function<ResultSet(const dialect::Step& step, bool wantRows)>& runStep,
                         const std::function<void(const char* sql)>& runPlain)
{
    switch (t.kind) {
    case dialect::Translation::Kind::Query: return runStep(t.steps.at(0), true);
    case dialect::Translation::Kind::Block: {
        // A block is one unit: all its statements or none of them.
        runPlain("SAVEPOINT dbaccess_block");
        try {
            for (const dialect::Step& step : t.steps)
                runStep(step, false);
        } catch (...) {
            try {
                runPlain("ROLLBACK TO dbaccess_block");
                runPlain("RELEASE dbaccess_block");
            } catch (...) {
                // The connection is gone: the block's error is the one to report.
            }
            throw;
        }
        runPlain("RELEASE dbaccess_block");
        ResultSet r;
        r.rowsAffected = 0;
        return r;
    }
    default: {
        long long changed = 0;
        for (const dialect::Step& step : t.steps)
            changed += runStep(step, false).rowsAffected;
        ResultSet r;
        r.rowsAffected = t.kind == dialect::Translation::Kind::Dml ? changed : 0;
        return r;
    }
    }
}

const dialect::Translation& TranslationCache::get(std::string_view sql, const dialect::ParamMap& params,
                                                  const dialect::Catalog& catalog)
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
    auto hit = index_.find(key);
    if (hit != index_.end()) {
        entries_.splice(entries_.begin(), entries_, hit->second);
        return hit->second->translation;
    }
    dialect::Translation t = dialect::translate(sql, catalog, params);
    entries_.push_front(Entry{key, std::move(t)});
    index_[key] = entries_.begin();
    constexpr std::size_t kCacheSize = 64;
    if (entries_.size() > kCacheSize) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return entries_.front().translation;
}

void TranslationCache::clear()
{
    entries_.clear();
    index_.clear();
}

} // namespace dbaccess
