/*
 * Runs statements on a SQLite database for the dbaccess layer. execute translates the suite's
 * dialect through a cache and runs the resulting steps, while executeNative runs plain SQLite
 * text. Every public entry point that touches the handle takes busy_, so only one statement runs
 * at a time. Values are bound by their variant index and read back shaped by the column type the
 * translation gave, and SQLite failures become Oracle-style errors through throwSqliteError.
 * Cancelling combines an interrupt from another thread with a progress handler that polls the
 * request's cancel flag.
 */
#include "SqliteConnection.h"

#include "SqliteDialectSupport.h"
#include "SqliteInstallers.h"
#include "dbaccess/Error.h"
#include "decimal/Decimal.h"

#include <sqlite3.h>

#include <cstring>

namespace dbaccess {

namespace {

// Finalizes a prepared statement on every path.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // sqlite3_finalize ignores a null statement, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt); }
};

void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const Value& v)
{
    int rc = SQLITE_OK;
    const auto& raw = v.raw();
    // The switch is on the index of Value's raw variant: 0 null, 1 integer, 2 double, 3 text, 4
    // date and 5 blob, matching the std::get calls.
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
    // Dates are bound as Julian day doubles, the form valueOfCell turns back into dates for Date
    // columns.
    case 4: rc = sqlite3_bind_double(stmt, index, toJulianDay(std::get<DateTime>(raw))); break;
    case 5: {
        const Blob& b = std::get<Blob>(raw);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Value need not outlive the
        // statement.
        rc = sqlite3_bind_blob(stmt, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    // A failed bind throws the mapped error; the caller's Statement wrapper still finalizes.
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
}

// Reads column i of the current row as the type the adapter gave the column.
Value readColumn(sqlite3_stmt* stmt, int i, SqlType type)
{
    // The dispatch is on this cell's storage class, not the column's declaration; valueOfCell then
    // shapes it by the adapter's type.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return valueOfCell(static_cast<std::int64_t>(sqlite3_column_int64(stmt, i)), type);
    case SQLITE_FLOAT: return valueOfCell(sqlite3_column_double(stmt, i), type);
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        // The length comes from column_bytes, so text with embedded NUL bytes is kept whole.
        return valueOfCell(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))), type);
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, i));
        // A NUMBER the adapter's exact functions carry whole reaches the module
        // as its nearest double, as the suite database's driver hands it.
        if (type == SqlType::Number)
            if (const auto d = decimal::Decimal::fromBytes({reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))}))
                return valueOfCell(d->toDouble(), type);
        // A blob outside a Number column, or one that does not decode, is returned as raw bytes.
        return valueOfCell(Blob(p, p + sqlite3_column_bytes(stmt, i)), type);
    }
    // SQLITE_NULL and any other class give a NULL value.
    default: return Value();
    }
}

// Watches a statement for its request's cancel. A cancel interrupts the
// statement the session runs at that moment; a statement that starts right
// after it would not see that interrupt, so SQLite also asks, every few
// thousand steps of its virtual machine, whether the request was cancelled.
class CancelWatch {
public:
    // With no cancel flag db_ stays null, and neither the constructor nor the destructor touches
    // the progress handler.
    CancelWatch(sqlite3* db, const std::atomic<bool>* cancelled) : db_(cancelled ? db : nullptr)
    {
        if (db_)
            sqlite3_progress_handler(db_, kStepsBetweenChecks, &stopWhenCancelled,
                                     const_cast<void*>(static_cast<const void*>(cancelled)));
    }
    ~CancelWatch()
    {
        if (db_)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    CancelWatch(const CancelWatch&) = delete;
    CancelWatch& operator=(const CancelWatch&) = delete;

private:
    static constexpr int kStepsBetweenChecks = 10000;
    static int stopWhenCancelled(void* cancelled)
    {
        // A nonzero return makes SQLite abort the running statement with SQLITE_INTERRUPT, which
        // oracleStyleFailure marks as a cancel.
        return static_cast<const std::atomic<bool>*>(cancelled)->load(std::memory_order_acquire) ? 1 : 0;
    }
    sqlite3* db_;
};

} // namespace

// The first column of a one-row statement; -1 when it cannot be read.
static long long scalarOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    // Any prepare or step failure leaves n at -1; finalize runs on both paths.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

[[noreturn]] void throwSqliteError(sqlite3* db, int rc)
{
    // With a handle the connection's last message is used, otherwise SQLite's generic text for rc.
    SqliteFailure failure = oracleStyleFailure(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
    if (failure.cancelled)
        throw Cancelled();
    if (failure.connectionLost)
        throw ConnectionLost(std::move(failure.message));
    throw Error(std::move(failure.message));
}

SqliteConnection::SqliteConnection(const SqliteOptions& options)
{
    session_.user = options.user;
    // The user name is upper-cased byte by byte in the C locale's sense.
    for (char& c : session_.user)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    // An in-memory database is always created; a file is created only when the options ask.
    if (options.create || options.path == ":memory:")
        flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(options.path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // SQLite can hand back a handle even when opening fails, so it is closed before
        // ConnectionLost is thrown.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw ConnectionLost("ORA-12154: could not open the database " + options.path + " (" + msg + ")");
    }
    // Extended result codes reach oracleStyleFailure, which takes the primary code from the low
    // byte.
    sqlite3_extended_result_codes(db_, 1);
    // A locked database is retried for up to 5000 ms before the statement fails with BUSY.
    sqlite3_busy_timeout(db_, 5000);
    // Setup runs in order: the session statements, the Oracle functions bound to session_, then
    // every registered installer. Any failure closes the handle and rethrows, so no half set-up
    // connection is left open.
    try {
        for (const char* setup : kSqliteSessionSetup)
            runNative(setup);
        rc = dialect::installOracleFunctions(db_, &session_);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc);
        for (SqliteInstaller install : registeredSqliteInstallers())
            install(db_, session_, *this);
        // Recorded after setup, so the temporary objects setup creates form the baseline
        // openReader compares against.
        tempSchemaAtOpen_ = tempSchemaVersion();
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

void SqliteConnection::interrupt() noexcept
{
    // Safe from any thread while the connection is open; the cancel token
    // keeps it open while it reaches us.
    if (db_)
        sqlite3_interrupt(db_);
}

// Gives a second connection on the same file for reading, or nullptr when this session holds state
// another connection could not see.
std::unique_ptr<Connection> SqliteConnection::openReader() const
{
    std::lock_guard lock(busy_);
    // Outside autocommit a transaction is open, and another connection would not see its
    // uncommitted changes.
    if (!db_ || !sqlite3_get_autocommit(db_))
        return nullptr;
    const char* file = sqlite3_db_filename(db_, "main");
    // An in-memory or temporary database has an empty file name, and no other connection can open
    // it.
    if (!file || !*file)
        return nullptr;
    // Temporary tables and attached databases created since the session
    // opened are this session's own: a statement could read them, another
    // session would not find them. The temporary objects every session gets
    // when it opens, the other session gets too.
    if (tempSchemaVersion() != tempSchemaAtOpen_
        || scalarOf(db_, "SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')") != 0)
        return nullptr;
    SqliteOptions options;
    options.path = file;
    options.user = session_.user;
    std::unique_ptr<SqliteConnection> reader;
    try {
        reader = std::make_unique<SqliteConnection>(options);
    } catch (const Error&) {
        return nullptr;  // then this session reads alone
    }
    // The functions of the other session hold its state by address: copied
    // into it, never replaced.
    reader->session_.user = session_.user;
    reader->session_.clockOffsetDays = session_.clockOffsetDays;
    reader->session_.enabledRoles = session_.enabledRoles;
    reader->session_.variables = session_.variables;
    return reader;
}

long long SqliteConnection::tempSchemaVersion() const
{
    return scalarOf(db_, "PRAGMA temp.schema_version");
}

void SqliteConnection::close()
{
    // close takes the lock, so it waits for a running statement; the translation cache is cleared
    // even when the handle was already closed.
    std::lock_guard lock(busy_);
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    cache_.clear();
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
    // The exec error text is freed unused, because throwSqliteError reads the message from the
    // handle.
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
    // Read before each translation: a different version drops cached table descriptions, so DDL
    // made since is seen. A statement that yields no row gives -1.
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
    // Misses are cached as nullopt as well, so an unknown name is looked up once per schema
    // version.
    auto cached = tables_.find(std::string(name));
    if (cached != tables_.end())
        return cached->second;

    std::optional<dialect::TableInfo> info;
    Statement find;
    if (sqlite3_prepare_v2(db_, kSqliteTableLookup, -1, &find.stmt, nullptr) != SQLITE_OK)
        throwSqliteError(db_, sqlite3_errcode(db_));
    // The name is bound as ?1 of the lookup statement.
    sqlite3_bind_text(find.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(find.stmt) == SQLITE_ROW) {
        dialect::TableInfo t;
        t.sqliteName = reinterpret_cast<const char*>(sqlite3_column_text(find.stmt, 0));
        Statement cols;
        std::string pragma = "PRAGMA table_info(" + dialect::quoteIdentifier(t.sqliteName) + ")";
        if (sqlite3_prepare_v2(db_, pragma.c_str(), -1, &cols.stmt, nullptr) != SQLITE_OK)
            throwSqliteError(db_, sqlite3_errcode(db_));
        while (sqlite3_step(cols.stmt) == SQLITE_ROW) {
            dialect::ColumnInfo c;
            c.name = reinterpret_cast<const char*>(sqlite3_column_text(cols.stmt, 1));
            const unsigned char* decl = sqlite3_column_text(cols.stmt, 2);
            // A column with no declared type yields a null text pointer, read as an empty
            // declaration.
            c.type = sqlTypeOfDeclared(decl ? reinterpret_cast<const char*>(decl) : "");
            t.columns.push_back(std::move(c));
        }
        info = std::move(t);
    }
    tables_.emplace(std::string(name), info);
    return info;
}

ResultSet SqliteConnection::runStep(const dialect::Step& step, const Bindings& params, bool wantRows)
{
    Statement st;
    int rc = sqlite3_prepare_v2(db_, step.sql.c_str(), static_cast<int>(step.sql.size()), &st.stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db_, rc);
    // Bindings go in order: the step's named parameters take 1..n and its hidden values follow. A
    // name missing from params raises ORA-01008.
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
    // Columns beyond those the translation described stay Unknown.
    std::vector<SqlType> types(static_cast<std::size_t>(columnCount), SqlType::Unknown);
    if (wantRows) {
        for (int i = 0; i < columnCount; ++i) {
            ResultColumn c;
            // Name and type come from the translation when it describes the column, otherwise from
            // SQLite's own column name.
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
        // Non-query steps are stepped to completion, but their rows are not kept.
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
        // Columns still Unknown take the type of their first non-NULL value.
        typeColumnsFromValues(result);
    } else {
        // sqlite3_changes64 counts the rows changed by this statement alone.
        result.rowsAffected = sqlite3_changes64(db_);
    }
    return result;
}

ResultSet SqliteConnection::execute(std::string_view sql, const Bindings& params)
{
    // The lock, the open check and an early cancel check come before any work; the watch then
    // covers the whole translation and run and is removed when execute returns.
    std::lock_guard lock(busy_);
    checkOpen();
    if (cancelRequested())
        throw Cancelled();
    const CancelWatch watch(db_, cancelFlag());
    try {
        refreshSchemaVersion();
        // Copy: running the steps may translate other statements (no re-entry
        // today, but the cache entry must not move under us).
        const dialect::Translation t = cache_.get(sql, paramInfoFor(params), *this);
        // Steps run with the caller's bindings; each plain statement, such as a block's
        // savepoints, rechecks that the connection is open.
        return runTranslation(
            t, [&](const dialect::Step& step, bool wantRows) { return runStep(step, params, wantRows); },
            [this](const char* plain) {
                checkOpen();
                runNative(plain);
            });
    } catch (const Error&) {
        // An interrupted statement may surface as another failure (inside a
        // table function, say): a cancelled request reports the cancel.
        if (cancelRequested())
            throw Cancelled();
        throw;
    }
}

// Runs each statement of the text in turn and returns only the last one's result; empty text gives
// an empty ResultSet.
ResultSet SqliteConnection::executeNative(std::string_view sql, const Bindings& params)
{
    std::lock_guard lock(busy_);
    checkOpen();
    ResultSet result;
    std::string text(sql);
    const char* tail = text.c_str();
    const char* end = text.c_str() + text.size();
    while (tail < end) {
        Statement st;
        const char* next = nullptr;
        // next is set past the prepared statement, so the loop walks through the text one
        // statement at a time.
        int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &st.stmt, &next);
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc);
        tail = next;
        if (!st.stmt)
            continue;  // whitespace or a comment
        const int paramCount = sqlite3_bind_parameter_count(st.stmt);
        for (int i = 1; i <= paramCount; ++i) {
            const char* pname = sqlite3_bind_parameter_name(st.stmt, i);
            // A parameter without a name, such as a bare ?, cannot be matched to a binding and is
            // refused.
            if (!pname)
                throw Error("ORA-01008: not all variables bound");
            // The first character of the name, its prefix, is dropped before the lookup, so :id
            // looks up id.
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
        // Each column takes the type of its first non-NULL value; a column that is NULL throughout
        // stays Unknown.
        for (std::size_t i = 0; i < r.columns.size(); ++i)
            for (const auto& row : r.rows)
                if (!row[i].isNull()) {
                    r.columns[i].type = row[i].type();
                    break;
                }
        // A statement that returns columns reports -1 rows affected; others report their change
        // count.
        r.rowsAffected = columnCount ? -1 : sqlite3_changes64(db_);
        result = std::move(r);
    }
    return result;
}

} // namespace dbaccess
