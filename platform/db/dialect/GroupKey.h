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

inline void appendGroupKeyTerm(std::string& key, int type, sqlite3_int64 integer, double real, const void* bytes,
                               int size)
{
    auto append = [&key](char tag, const void* data, std::size_t n) {
        key += tag;
        key.append(static_cast<const char*>(data), n);
    };
    switch (type) {
    case SQLITE_NULL:
        key += 'N';
        break;
    case SQLITE_INTEGER:
        append('I', &integer, sizeof integer);
        break;
    case SQLITE_FLOAT:
        // A whole number within the integers' range equals that integer.
        if (real == std::trunc(real) && real >= -9223372036854775808.0 && real < 9223372036854775808.0) {
            const sqlite3_int64 v = static_cast<sqlite3_int64>(real);
            append('I', &v, sizeof v);
        } else {
            append('R', &real, sizeof real);
        }
        break;
    default:
        append(type == SQLITE_BLOB ? 'B' : 'T', &size, sizeof size);
        if (size > 0)
            key.append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
        break;
    }
}

} // namespace dbaccess::dialect
