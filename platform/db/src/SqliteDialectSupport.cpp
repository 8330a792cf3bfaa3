/*
 * Helpers shared by the SQLite paths: converting cells and declared types to the adapter's types,
 * mapping SQLite errors to Oracle-style messages, running a translation's steps and caching
 * translations. The cache keys an entry by the statement text plus each parameter's type and value
 * kind. An entry matches only when the values of the parameters its translation depends on are
 * also equal. Used entries move to the front, and past 64 entries the least recently used one is
 * dropped.
 */
#include "SqliteDialectSupport.h"

#include "dbaccess/AsciiText.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <iterator>

namespace dbaccess {

namespace {

bool startsWith(std::string_view s, std::string_view prefix)
{
    // substr clamps, so a string shorter than the prefix compares unequal instead of throwing.
    return s.substr(0, prefix.size()) == prefix;
}

std::string afterPrefix(const std::string& msg, std::string_view prefix)
{
    // Callers check startsWith first, so the prefix length is within msg.
    return msg.substr(prefix.size());
}

// A value's kind, which decides whether the adapter knows the value at all
// (a non-finite number it does not).
char valueKind(const Value& v)
{
    switch (v.type()) {
    case FieldType::Integer: return 'i';
    // An infinite or NaN float gets its own kind 'x', so it never shares a cached translation with
    // finite floats.
    case FieldType::Float: return std::isfinite(v.asFloat()) ? 'f' : 'x';
    case FieldType::DateTime: return 'd';
    case FieldType::Text: return 't';
    case FieldType::Blob: return 'b';
    default: return 'n';
    }
}

// What a statement's translation depends on whatever the values: its text
// and each parameter's type and kind of value.
std::string statementKey(std::string_view sql, const dialect::ParamMap& params)
{
    // The length prefix marks where the SQL ends, so SQL text that happens to look like a
    // parameter entry cannot make two different statements share a key.
    std::string key = std::to_string(sql.size()) + ':';
    key += sql;
    for (const auto& [name, info] : params) {
        key += name;
        key += '=';
        key += std::to_string(static_cast<int>(info.type));
        // '-' marks a parameter with no value recorded, which paramInfoFor leaves for anything but
        // numbers and dates.
        key += info.value ? valueKind(*info.value) : '-';
        key += '\x1e';
    }
    return key;
}

// The values of the named parameters, exactly as the adapter read them. Only
// numbers and dates are ever folded; of any other value the kind is enough.
std::string valuesKey(const std::vector<std::string>& names, const dialect::ParamMap& params)
{
    std::string key;
    for (const std::string& name : names) {
        key += name;
        key += '=';
        const auto it = params.find(name);
        if (it != params.end() && it->second.value) {
            const Value& v = *it->second.value;
            key += valueKind(v);
            // 32 bytes hold any int64 and the shortest form of any double.
            char buf[32];
            // r.ptr starts at buf, so kinds without a number (text, blob) append only their kind
            // letter.
            std::to_chars_result r{buf, std::errc()};
            if (v.type() == FieldType::Integer)
                r = std::to_chars(buf, std::end(buf), v.asInteger());
            else if (v.type() == FieldType::Float)
                r = std::to_chars(buf, std::end(buf), v.asFloat());  // shortest exact form
            else if (v.type() == FieldType::DateTime)
                r = std::to_chars(buf, std::end(buf), v.asDateTime().days);
            key.append(buf, r.ptr);
        }
        key += '\x1e';
    }
    return key;
}

} // namespace

Value valueOfCell(SqliteCell cell, SqlType type)
{
    // A NULL cell is NULL whatever the column's type.
    if (std::holds_alternative<std::monostate>(cell))
        return Value();
    switch (type) {
    case SqlType::Date:
        // Date columns accept a Julian day as integer or double, or ISO text; text that does not
        // parse stays text.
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
        // Numbers in Text columns become text: integers in decimal, doubles through formatNumber.
        if (const auto* i = std::get_if<std::int64_t>(&cell))
            return Value::fromText(std::to_string(*i));
        if (const auto* d = std::get_if<double>(&cell))
            return Value::fromText(formatNumber(*d));
        break;
    case SqlType::Number:
        // Number columns always read as floats, so an integer 3 becomes 3.0.
        if (const auto* i = std::get_if<std::int64_t>(&cell))
            return Value::fromFloat(static_cast<double>(*i));
        if (const auto* d = std::get_if<double>(&cell))
            return Value::fromFloat(*d);
        break;
    default: break;
    }
    // Other cells keep their own kind: index 1 integer, 2 double, 3 text, 4 blob. Empty text
    // becomes NULL, as bindValue writes it.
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
    // Integers and floats both count as Number.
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
    // Number reads back as Float, which typeColumnsFromValues matches by turning Integer into
    // Float.
    case SqlType::Number: return FieldType::Float;
    case SqlType::Text: return FieldType::Text;
    case SqlType::Date: return FieldType::DateTime;
    case SqlType::Blob: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

SqlType sqlTypeOfDeclared(std::string declared)
{
    const std::string decl = asciiUpper(std::move(declared));
    // These are substring tests on the upper-cased declaration and the first hit wins: TIMESTAMP
    // is Date, VARCHAR2 Text, BIGINT Number. An empty or unrecognised declaration is Unknown.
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
        // Only numbers and dates carry their value into the translation; other parameters give
        // their type alone.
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
                // Integer cells mark the column Float, matching fieldTypeOf(Number).
                result.columns[i].type = t == FieldType::Integer ? FieldType::Float : t;
                break;
            }
        }
    }
}

SqliteFailure oracleStyleFailure(const std::string& msg, int rc)
{
    // The low byte of an extended code is its primary code, so every extended I/O error still
    // matches SQLITE_IOERR.
    const int primary = rc & 0xff;
    // The second field marks a lost connection and the third a cancel; throwSqliteError turns them
    // into ConnectionLost and Cancelled.
    if (primary == SQLITE_INTERRUPT)
        return {"ORA-01013: user requested cancel of current operation", false, true};
    if (primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN
        || primary == SQLITE_MISUSE)
        return {"ORA-03113: end-of-file on communication channel (" + msg + ")", true};
    // Messages that already start with ORA- or PLS- pass through unchanged.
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
    // A database file opened read-only (a read-only file, folder or file
    // system) refuses every change, as a database open for read-only access
    // does; the session stays usable for reading.
    if (primary == SQLITE_READONLY)
        return {"ORA-16000: database open for read-only access (" + msg + ")"};
    // The file cannot grow (a full disk, or the database's page limit). SQLite
    // does not say which object needed the room; a table that cannot grow is
    // what the suite's writes meet (an index or a partition has codes of its
    // own, ORA-01654 and ORA-01688, of which nothing here tells).
    if (primary == SQLITE_FULL)
        return {"ORA-01653: unable to extend table (" + msg + ")"};
    // Any other failure becomes ORA-00900 with SQLite's message appended.
    return {"ORA-00900: invalid SQL statement (" + msg + ")"};
}

ResultSet runTranslation(const dialect::Translation& t,
                         const std::function<ResultSet(const dialect::Step& step, bool wantRows)>& runStep,
                         const std::function<void(const char* sql)>& runPlain)
{
    switch (t.kind) {
    // A query's rows come from its first step alone; at() throws if there is none.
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
            // Rethrows the step's own error after the rollback attempt.
            throw;
        }
        runPlain("RELEASE dbaccess_block");
        ResultSet r;
        // A block reports 0 rows affected whatever its steps changed.
        r.rowsAffected = 0;
        return r;
    }
    default: {
        long long changed = 0;
        // Other kinds run their steps in order, and only Dml sums the changes: two steps changing
        // 2 and 3 rows report 5.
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
    std::string statement = statementKey(sql, params);
    if (auto found = index_.find(statement); found != index_.end()) {
        // One statement key can hold several entries, one per distinct set of relevant values.
        // splice moves a hit to the front without invalidating the iterators kept in index_.
        for (const Entries::iterator& e : found->second) {
            if (e->values == valuesKey(e->translation.valueDependentParameters, params)) {
                entries_.splice(entries_.begin(), entries_, e);
                return e->translation;
            }
        }
    }
    // On a miss the statement is translated with these parameters, and the value key is built from
    // the parameters the translation reports as value-dependent.
    dialect::Translation t = dialect::translate(sql, catalog, params);
    std::string values = valuesKey(t.valueDependentParameters, params);
    entries_.push_front(Entry{statement, std::move(values), std::move(t)});
    index_[std::move(statement)].push_back(entries_.begin());
    constexpr std::size_t kCacheSize = 64;
    // Past 64 entries the back one, least recently used, is removed from its index bucket, and the
    // bucket too once empty.
    if (entries_.size() > kCacheSize) {
        const Entries::iterator oldest = std::prev(entries_.end());
        if (auto found = index_.find(oldest->statement); found != index_.end()) {
            std::erase(found->second, oldest);
            if (found->second.empty())
                index_.erase(found);
        }
        entries_.pop_back();
    }
    // The reference stays valid only until this entry is evicted or the cache is cleared.
    return entries_.front().translation;
}

void TranslationCache::clear()
{
    entries_.clear();
    index_.clear();
}

} // namespace dbaccess
