/*
 * Runs a read-only SQL query passed in a hidden column, groups its rows by the first `keys` result
 * columns and exactly sums each remaining column per group, acting as an eponymous virtual table.
 * bestIndex requires equality constraints on the query and the key count and encodes which hidden
 * columns were given as a bitmask in idxNum. filter hands that to run, which duplicates the
 * arguments into the Cursor, prepares and binds the query, and fills the groups in the order each
 * key first appears. next, eof and column then walk those groups. The Cursor owns the groups and
 * the duplicated arguments, and reset frees them before each filter and on close.
 */
#include "GroupSums.h"

#include "ExactNumbers.h"
#include "FunctionNames.h"
#include "GroupKey.h"

#include "decimal/ExactSum.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace dbaccess::dialect {
namespace {

// Hidden columns after c0..c47: the query, the number of keys, then the
// parameters; the first of them is kSqlColumn.
constexpr int kSqlColumn = kGroupSumsColumns;
// Offsets in Cursor::arguments: 0 is the query, 1 the key count, and parameter p sits at 1 + p.
constexpr int kHiddenColumns = 2 + kGroupSumsParameters;

std::string schema()
{
    std::string s = "CREATE TABLE x(";
    for (int i = 0; i < kGroupSumsColumns; ++i)
        s += "c" + std::to_string(i) + ", ";
    s += "sql HIDDEN, keys HIDDEN";
    for (int i = 1; i <= kGroupSumsParameters; ++i)
        s += ", p" + std::to_string(i) + " HIDDEN";
    return s + ")";
}

// A key value as the query gave it.
struct Cell {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    // An owned copy, because a GroupKeyTerm's pointer dies at the next sqlite3_step.
    std::string bytes;
};

// The exact sum of a measure (decimal::ExactSum: an integer addition per
// stored weight), as the suite database sums NUMBERs; NULL when no value was.
using Sum = decimal::ExactSum;

// keys holds one Cell per key column; sums holds one Sum per measure column, that is columns -
// keys of them.
struct Group {
    std::vector<Cell> keys;
    std::vector<Sum> sums;
};

struct Table {
    sqlite3_vtab base{};
    sqlite3* db = nullptr;
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    std::vector<Group> groups;
    std::size_t row = 0;
    int keys = 0;
    int columns = 0;
    // Owned duplicates, indexed by hidden-column offset, so that column can give back the hidden
    // values after argv is gone.
    std::vector<sqlite3_value*> arguments = std::vector<sqlite3_value*>(kHiddenColumns, nullptr);

    // sqlite3_value_free on a null pointer is a no-op, so slots that were never filled are fine.
    void reset()
    {
        groups.clear();
        row = 0;
        for (sqlite3_value*& v : arguments) {
            sqlite3_value_free(v);
            v = nullptr;
        }
    }
    ~Cursor() { reset(); }
};

// Finalizes the statement on every return path of run, including the error returns.
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// The message is passed through "%s" so any percent sign in it is copied rather than read as a
// format. The earlier message is freed first.
int fail(Cursor* cursor, int rc, const std::string& message)
{
    sqlite3_vtab* vtab = cursor->base.pVtab;
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message.c_str());
    return rc;
}

int connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** out, char**)
{
    // Built once per process. Every connection declares the same columns.
    static const std::string declaration = schema();
    const int rc = sqlite3_declare_vtab(db, declaration.c_str());
    if (rc != SQLITE_OK)
        return rc;
    // It runs the SQL it is given: only where a statement names it, never
    // from a view or trigger stored in a database file.
    sqlite3_vtab_config(db, SQLITE_VTAB_DIRECTONLY);
    // nothrow, because no exception may reach SQLite.
    auto* table = new (std::nothrow) Table;
    if (!table)
        return SQLITE_NOMEM;
    table->db = db;
    *out = &table->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab)
{
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    Cursor* cursor = nullptr;
    try {
        cursor = new Cursor;
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    *out = &cursor->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* c)
{
    delete reinterpret_cast<Cursor*>(c);
    return SQLITE_OK;
}

// The query and the number of keys must be given; each argument becomes an
// argument of xFilter, in the order of the hidden columns, and idxNum says
// which of them were given.
int bestIndex(sqlite3_vtab*, sqlite3_index_info* info)
{
    // Maps each hidden-column offset to its constraint index, or -1. If one column has two
    // equalities, the later one wins.
    int constraintOf[kHiddenColumns];
    for (int& c : constraintOf)
        c = -1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        // Constraints on visible columns are left for SQLite to check, since their usage is not
        // set.
        if (c.iColumn < kSqlColumn)
            continue;
        // SQLITE_CONSTRAINT rejects this plan, so SQLite must find one where every hidden value is
        // a usable equality.
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ)
            return SQLITE_CONSTRAINT;
        constraintOf[c.iColumn - kSqlColumn] = i;
    }
    if (constraintOf[0] < 0 || constraintOf[1] < 0)
        return SQLITE_CONSTRAINT;
    int next = 1;
    int given = 0;
    // argv follows hidden-column order. Example: given the query, keys and p2 gives argv of query,
    // keys, p2 and idxNum 1|2|8 = 11.
    for (int h = 0; h < kHiddenColumns; ++h) {
        if (constraintOf[h] < 0)
            continue;
        info->aConstraintUsage[constraintOf[h]].argvIndex = next++;
        // SQLite need not recheck, because column gives back exactly the bound value.
        info->aConstraintUsage[constraintOf[h]].omit = 1;
        given |= 1 << h;
    }
    info->idxNum = given;
    info->estimatedCost = 1e6;
    info->estimatedRows = 1000;
    return SQLITE_OK;
}

// NULL adds nothing, so a measure with only NULLs keeps a count of 0 and reads as NULL. A text or
// blob that readNumber cannot read is skipped.
void addMeasure(Sum& sum, sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        sum.add(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
        return;
    case SQLITE_FLOAT:
        sum.add(sqlite3_column_double(stmt, column));
        return;
    default:
        // A carried exact value, or a text read as TO_NUMBER reads it.
        if (const auto v = readNumber(sqlite3_column_value(stmt, column)))
            sum.add(*v);
        return;
    }
}

// With keys 2 and columns 5, result columns 2, 3 and 4 feed sums 0, 1 and 2.
void addMeasures(Group& g, sqlite3_stmt* stmt, int keys, int columns)
{
    for (int m = keys; m < columns; ++m)
        addMeasure(g.sums[static_cast<std::size_t>(m - keys)], stmt, m);
}

int run(sqlite3_vtab_cursor* c, int given, int argc, sqlite3_value** argv)
{
    auto* cursor = reinterpret_cast<Cursor*>(c);
    cursor->reset();
    int a = 0;
    // Only set bits consume argv, and a counts them. The argc test stops before reading past argv.
    for (int h = 0; h < kHiddenColumns && a < argc; ++h)
        if (given & (1 << h))
            cursor->arguments[static_cast<std::size_t>(h)] = sqlite3_value_dup(argv[a++]);

    sqlite3_value* sqlValue = cursor->arguments[0];
    // Also catches a missing query, since its slot is then null.
    if (!sqlValue || sqlite3_value_type(sqlValue) != SQLITE_TEXT)
        return fail(cursor, SQLITE_ERROR, std::string(fn::kGroupSums) + ": the query must be a text");
    const std::string sql(reinterpret_cast<const char*>(sqlite3_value_text(sqlValue)),
                          static_cast<std::size_t>(sqlite3_value_bytes(sqlValue)));
    // bestIndex makes sure this slot is filled. The value is converted as sqlite3_value_int64
    // converts it.
    const sqlite3_int64 keys = sqlite3_value_int64(cursor->arguments[1]);

    sqlite3* db = reinterpret_cast<Table*>(cursor->base.pVtab)->db;
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw);
    if (rc != SQLITE_OK)
        return fail(cursor, rc, sqlite3_errmsg(db));
    // Only whitespace may follow the statement. A second statement or any other text is refused,
    // and an empty query leaves stmt null.
    while (tail && *tail && std::strchr(" \t\r\n", *tail))
        ++tail;
    if (!stmt || (tail && *tail) || !sqlite3_stmt_readonly(stmt.get()))
        return fail(cursor, SQLITE_ERROR, std::string(fn::kGroupSums) + ": one query that only reads is expected");
    const int columns = sqlite3_column_count(stmt.get());
    // keys == columns is allowed and gives distinct rows with no sums. With keys 0, every row
    // falls into one group.
    if (keys < 0 || keys > columns || columns > kGroupSumsColumns)
        return fail(cursor, SQLITE_ERROR, std::string(fn::kGroupSums) + ": the query gives too many columns or too few keys");
    // Parameters that were not given, or lie beyond kGroupSumsParameters, are bound as NULL.
    for (int p = 1; p <= sqlite3_bind_parameter_count(stmt.get()); ++p) {
        sqlite3_value* v = p <= kGroupSumsParameters ? cursor->arguments[static_cast<std::size_t>(1 + p)] : nullptr;
        rc = v ? sqlite3_bind_value(stmt.get(), p, v) : sqlite3_bind_null(stmt.get(), p);
        if (rc != SQLITE_OK)
            return fail(cursor, rc, sqlite3_errmsg(db));
    }
    cursor->keys = static_cast<int>(keys);
    cursor->columns = columns;

    std::unordered_map<std::string, std::size_t> index;
    std::string key, previousKey;
    std::size_t previous = 0;
    std::vector<GroupKeyTerm> terms(static_cast<std::size_t>(cursor->keys));
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        // The swap keeps the last row's key in previousKey without copying and reuses the old
        // buffer.
        key.swap(previousKey);
        key.clear();
        for (int k = 0; k < cursor->keys; ++k) {
            terms[static_cast<std::size_t>(k)] = groupKeyTerm(stmt.get(), k);
            appendGroupKeyTerm(key, terms[static_cast<std::size_t>(k)]);
        }
        // A branch's rows come mostly in runs of one group (a slaughter day's
        // movements of one species): the run's group is found without hashing.
        if (!cursor->groups.empty() && key == previousKey) {
            // The groups.empty() test matters on the first row. previousKey is empty then, and so
            // is the key when keys is 0, but groups[previous] does not exist yet.
            addMeasures(cursor->groups[previous], stmt.get(), cursor->keys, columns);
            continue;
        }
        // A new key gets the index of the group about to be pushed. previous is updated either
        // way, so the next matching run skips the hash.
        auto [it, fresh] = index.try_emplace(key, cursor->groups.size());
        previous = it->second;
        if (fresh) {
            Group g;
            // Text and blob bytes are copied now, while the terms' pointers are still valid for
            // this row.
            for (const GroupKeyTerm& t : terms)
                g.keys.push_back({t.type, t.integer, t.real,
                                  t.bytes ? std::string(static_cast<const char*>(t.bytes), static_cast<std::size_t>(t.size))
                                          : std::string()});
            // Each Sum starts with no values, that is a count of 0.
            g.sums.resize(static_cast<std::size_t>(columns - cursor->keys));
            cursor->groups.push_back(std::move(g));
        }
        addMeasures(cursor->groups[previous], stmt.get(), cursor->keys, columns);
    }
    if (rc != SQLITE_DONE)
        return fail(cursor, rc, sqlite3_errmsg(db));
    return SQLITE_OK;
}

// Both catches reset the cursor, so groups from a half-read query are never shown.
int filter(sqlite3_vtab_cursor* c, int given, const char*, int argc, sqlite3_value** argv)
{
    // No exception may cross into SQLite.
    try {
        return run(c, given, argc, argv);
    } catch (const std::bad_alloc&) {
        reinterpret_cast<Cursor*>(c)->reset();
        return SQLITE_NOMEM;
    } catch (const decimal::NumberError& e) {
        auto* cursor = reinterpret_cast<Cursor*>(c);
        cursor->reset();
        return fail(cursor, SQLITE_ERROR, e.what());
    }
}

int next(sqlite3_vtab_cursor* c)
{
    ++reinterpret_cast<Cursor*>(c)->row;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* c)
{
    const auto* cursor = reinterpret_cast<Cursor*>(c);
    // With no groups, the scan ends at once.
    return cursor->row >= cursor->groups.size();
}

int column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int i)
{
    const auto* cursor = reinterpret_cast<Cursor*>(c);
    if (i >= kSqlColumn) {
        // A hidden column that was not given reads as NULL.
        if (sqlite3_value* v = cursor->arguments[static_cast<std::size_t>(i - kSqlColumn)])
            sqlite3_result_value(ctx, v);
        return SQLITE_OK;
    }
    // Visible columns past the query's own column count read as NULL.
    if (i >= cursor->columns)
        return SQLITE_OK;  // NULL
    // SQLite calls xColumn only while eof is false, so row indexes a real group.
    const Group& g = cursor->groups[cursor->row];
    if (i < cursor->keys) {
        const Cell& cell = g.keys[static_cast<std::size_t>(i)];
        switch (cell.type) {
        case SQLITE_INTEGER: sqlite3_result_int64(ctx, cell.integer); break;
        case SQLITE_FLOAT: sqlite3_result_double(ctx, cell.real); break;
        case SQLITE_TEXT:
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
            sqlite3_result_text(ctx, cell.bytes.data(), static_cast<int>(cell.bytes.size()), SQLITE_TRANSIENT);
            break;
        case SQLITE_BLOB:
            sqlite3_result_blob(ctx, cell.bytes.data(), static_cast<int>(cell.bytes.size()), SQLITE_TRANSIENT);
            break;
        default: break;
        }
        return SQLITE_OK;
    }
    const Sum& s = g.sums[static_cast<std::size_t>(i - cursor->keys)];
    if (s.count() == 0)
        return SQLITE_OK;  // NULL, as SUM of no value
    try {
        // A conversion failure becomes an error on this value, not a failed xColumn.
        resultDecimal(ctx, s.value());
    } catch (const decimal::NumberError& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* c, sqlite3_int64* out)
{
    *out = static_cast<sqlite3_int64>(reinterpret_cast<Cursor*>(c)->row) + 1;
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    sqlite3_module m{};
    m.iVersion = 0;
    m.xCreate = nullptr;  // eponymous only: no CREATE VIRTUAL TABLE
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    // Nothing persists beyond the connection, so destroy does what disconnect does.
    m.xDestroy = disconnect;
    m.xOpen = open;
    m.xClose = close;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    return m;
}

// Built once, and kept alive for as long as any connection has the module registered.
const sqlite3_module kModule = makeModule();

} // namespace

int installGroupSums(sqlite3* db)
{
    // Registered with no client data and no destructor, since kModule is static.
    return sqlite3_create_module_v2(db, fn::kGroupSums, &kModule, nullptr, nullptr);
}

} // namespace dbaccess::dialect
