#pragma once
// One byte string per row that is equal exactly when SQLite's GROUP BY finds
// the row's terms equal: NULLs together, 1 and 1.0 together, texts and blobs
// by their bytes. Each term is tagged and texts are length-prefixed, so that
// no two different lists of terms run together into the same string. Used by
// ora_group_key (a sort key) and by ora_group_sums (a hash key).

#include "SqliteApi.h"

#include <cmath>
#include <string>

namespace dbaccess::dialect {

// One term as SQLite holds it; `bytes` stays valid only until its value or
// row changes.
struct GroupKeyTerm {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    const void* bytes = nullptr;
    int size = 0;
};

inline GroupKeyTerm groupKeyTerm(sqlite3_value* v)
{
    GroupKeyTerm t;
    t.type = sqlite3_value_type(v);
    if (t.type == SQLITE_INTEGER)
        t.integer = sqlite3_value_int64(v);
    else if (t.type == SQLITE_FLOAT)
        t.real = sqlite3_value_double(v);
    else if (t.type != SQLITE_NULL) {
        // The text (or blob) first, then its length in that form.
        t.bytes = t.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
        t.size = sqlite3_value_bytes(v);
    }
    return t;
}

inline GroupKeyTerm groupKeyTerm(sqlite3_stmt* stmt, int column)
{
    GroupKeyTerm t;
    t.type = sqlite3_column_type(stmt, column);
    if (t.type == SQLITE_INTEGER)
        t.integer = sqlite3_column_int64(stmt, column);
    else if (t.type == SQLITE_FLOAT)
        t.real = sqlite3_column_double(stmt, column);
    else if (t.type != SQLITE_NULL) {
        t.bytes = t.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                        : sqlite3_column_blob(stmt, column);
        t.size = sqlite3_column_bytes(stmt, column);
    }
    return t;
}

inline void appendGroupKeyTerm(std::string& key, const GroupKeyTerm& t)
{
    auto append = [&key](char tag, const void* data, std::size_t n) {
        key += tag;
        key.append(static_cast<const char*>(data), n);
    };
    switch (t.type) {
    case SQLITE_NULL:
        key += 'N';
        break;
    case SQLITE_INTEGER:
        append('I', &t.integer, sizeof t.integer);
        break;
    case SQLITE_FLOAT:
        // A whole number within the integers' range equals that integer.
        if (t.real == std::trunc(t.real) && t.real >= -9223372036854775808.0 && t.real < 9223372036854775808.0) {
            const sqlite3_int64 v = static_cast<sqlite3_int64>(t.real);
            append('I', &v, sizeof v);
        } else {
            append('R', &t.real, sizeof t.real);
        }
        break;
    default:
        append(t.type == SQLITE_BLOB ? 'B' : 'T', &t.size, sizeof t.size);
        if (t.bytes && t.size > 0)
            key.append(static_cast<const char*>(t.bytes), static_cast<std::size_t>(t.size));
        break;
    }
}

} // namespace dbaccess::dialect
