/*
 * Runs the engine's statements on a database reached through ODBC, which must be an Oracle server
 * or a SQLite database with the adapter's functions available. The constructor connects, turns
 * autocommit on, and picks the dialect from a "dialect" attribute or else from the server's DBMS
 * name. Every statement ends in run, which binds positional values, executes, and reads the rows
 * either by the driver's column types or as SQLite text turned back into SQLite values. Oracle SQL
 * has its named markers made positional. SQLite SQL goes through the translation cache, and its
 * table lookups stay cached until the schema version changes. execute, executeNative,
 * setClockOffset and close hold busy_, while interrupt takes only runningMutex_, so it can cancel
 * in the middle of a call.
 */
#include "OdbcConnection.h"

#include "Placeholders.h"

#include "dbaccess/Error.h"
#include "dbaccess/odbc/SqliteServerFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace dbaccess::odbc {

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool containsNoCase(std::string_view text, std::string_view word)
{
    // Both sides are upper-cased, so containsNoCase("SQLite 3", "sqlite") holds; a match anywhere
    // counts, not only a whole word.
    return upper(std::string(text)).find(upper(std::string(word))) != std::string::npos;
}

// Offset of the first character that is no white space and no comment.
std::size_t skipSpaceAndComments(std::string_view sql, std::size_t i = 0)
{
    // An unterminated block comment, or a line comment with no newline after it, runs to the end
    // of the text.
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            const auto end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The first word of a statement, upper case ("SELECT", "BEGIN", "INSERT").
std::string firstKeyword(std::string_view sql)
{
    std::size_t i = skipSpaceAndComments(sql);
    // Opening parentheses are skipped with the space and comments around them, so "( SELECT ...)"
    // gives "SELECT".
    while (i < sql.size() && sql[i] == '(')
        i = skipSpaceAndComments(sql, i + 1);
    std::size_t end = i;
    // Only letters and underscores count: "INSERT INTO" gives "INSERT", and text that starts with
    // a digit or a symbol gives no word.
    while (end < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
        ++end;
    return upper(std::string(sql.substr(i, end - i)));
}

bool isDml(const std::string& keyword)
{
    return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" || keyword == "MERGE";
}

std::string infoText(SQLHDBC link, SQLUSMALLINT item)
{
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    // An item the driver cannot report gives an empty string.
    if (!SQL_SUCCEEDED(SQLGetInfo(link, item, buffer, sizeof buffer, &length)))
        return {};
    // The reported length may exceed what fits; clamping to one less than the buffer keeps the
    // copy inside the bytes that were written.
    return std::string(buffer, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, sizeof buffer - 1)));
}

// SQLite's text of a number as the number SQLite holds; nullopt for other text.
std::optional<SqliteCell> numberOf(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    std::int64_t integer = 0;
    // The whole text must parse. "42" becomes an integer; "1.5", "1e3" and digits beyond the
    // 64-bit range become a real; "42 " and "0x10" stay text.
    if (auto [p, ec] = std::from_chars(begin, end, integer); ec == std::errc() && p == end)
        return SqliteCell(integer);
    double real = 0;
    if (auto [p, ec] = std::from_chars(begin, end, real); ec == std::errc() && p == end)
        return SqliteCell(real);
    return std::nullopt;
}

// Splits SQLite SQL into its statements (a trigger's body stays whole).
std::vector<std::string_view> sqliteStatements(std::string_view sql)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    std::size_t semi = sql.find(';');
    while (semi != std::string_view::npos) {
        // Each ';' is tried as the end of a statement. sqlite3_complete rejects a cut inside a
        // string, a comment or a trigger body, and then the next ';' is tried with the same start.
        const std::string candidate(sql.substr(start, semi + 1 - start));
        if (sqlite3_complete(candidate.c_str())) {
            out.push_back(sql.substr(start, semi + 1 - start));
            start = semi + 1;
        }
        semi = sql.find(';', semi + 1);
    }
    // Whatever follows the last complete statement is kept as one more piece; afterwards every
    // piece holding only blanks and comments is dropped.
    out.push_back(sql.substr(start));
    std::erase_if(out, [](std::string_view s) { return skipSpaceAndComments(s) == s.size(); });
    return out;
}

} // namespace

// Marks the statement a cancel would stop for as long as it runs.
class OdbcConnection::RunningStatement {
public:
    RunningStatement(const OdbcConnection& connection, SQLHSTMT statement) : connection_(connection)
    {
        // The handle is set under runningMutex_, so interrupt never reads it while it changes.
        std::lock_guard lock(connection_.runningMutex_);
        connection_.running_ = statement;
    }
    ~RunningStatement()
    {
        // The handle is cleared on every exit, throwing or not. In run this happens before the
        // StatementHandle declared earlier frees the handle, so interrupt never cancels a freed
        // handle.
        std::lock_guard lock(connection_.runningMutex_);
        connection_.running_ = SQL_NULL_HSTMT;
    }
    RunningStatement(const RunningStatement&) = delete;
    RunningStatement& operator=(const RunningStatement&) = delete;

private:
    const OdbcConnection& connection_;
};

OdbcConnection::OdbcConnection(const ConnectionString& given)
{
    ConnectionString cs = given;
    // dialect is taken out of the copy so it never reaches the driver. Any letter case is
    // accepted, and an empty value leaves the choice to the server's DBMS name.
    const std::string chosen = upper(cs.take("dialect").value_or(""));
    if (!chosen.empty() && chosen != "ORACLE" && chosen != "SQLITE")
        throw Error("ORA-12154: unknown dialect '" + chosen + "' (expected oracle or sqlite)", "HY024");
    if (!cs.value("DSN") && !cs.value("DRIVER") && !cs.value("FILEDSN"))
        throw Error("ORA-12154: the ODBC connection string names neither a DSN nor a DRIVER", "IM002");
    const std::string where = "while connecting through ODBC to " + cs.describe();
    env_ = std::make_unique<Environment>();
    link_ = std::make_unique<Link>(*env_);
    const std::string text = cs.toOdbc();
    // With SQL_DRIVER_NOPROMPT, a missing attribute makes the connect fail instead of opening a
    // dialog.
    SQLRETURN rc = SQLDriverConnect(link_->get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS,
                                    nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        Diagnostic d = diagnosticOf(SQL_HANDLE_DBC, link_->get());
        // A driver may repeat what it was given; the password never leaves.
        if (auto password = cs.value("PWD"); password && !password->empty())
            for (auto at = d.message.find(*password); at != std::string::npos; at = d.message.find(*password, at + 3))
                d.message.replace(at, password->size(), "***");
        // A failure that leaves no diagnostic record still reports a connection SQLSTATE.
        if (d.sqlState.empty())
            d = Diagnostic{"08001", 0, "the ODBC driver manager could not connect"};
        // SQLSTATE class 08 is a failure to connect and surfaces as ConnectionLost; any other
        // state surfaces as a plain Error, and both carry where as context.
        if (d.sqlState.rfind("08", 0) == 0) {
            ConnectionLost e(std::move(d.message), d.sqlState);
            e.addContext(where);
            throw e;
        }
        Error e(std::move(d.message), d.sqlState);
        e.addContext(where);
        throw e;
    }
    // The link is marked connected only after success, so Link disconnects only a link that
    // actually connected.
    link_->setConnected();
    // The suite's sessions commit every statement; a block is one statement.
    SQLSetConnectAttr(link_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);

    dbmsName_ = infoText(link_->get(), SQL_DBMS_NAME);
    // An explicit dialect wins. Otherwise the DBMS name decides: a name containing "SQLite"
    // selects the SQLite path, and one that is empty or matches neither dialect throws below.
    const std::string dialect = chosen.empty() ? upper(dbmsName_) : chosen;
    if (containsNoCase(dialect, "oracle")) {
        dialect_ = ServerDialect::Oracle;
        // The session's user is upper-cased; when the driver reports none, the connection string's
        // UID is used.
        user_ = upper(infoText(link_->get(), SQL_USER_NAME));
        if (user_.empty())
            user_ = upper(cs.value("UID").value_or(""));
    } else if (containsNoCase(dialect, "sqlite")) {
        dialect_ = ServerDialect::Sqlite;
        try {
            startSqliteSession(cs);
        } catch (Error& e) {
            // Failures while setting up the session carry the same connecting context as a refused
            // connection.
            e.addContext(where);
            throw;
        }
    } else {
        Error e("ORA-12154: the ODBC data source reaches a '" + dbmsName_ + "' server; the module's statements are written for Oracle",
                "HY000");
        e.addContext(where);
        throw e;
    }
}

OdbcConnection::~OdbcConnection()
{
    close();
}

void OdbcConnection::interrupt() noexcept
{
    // ODBC lets another thread cancel a statement while it executes or fetches.
    std::lock_guard lock(runningMutex_);
    if (running_ != SQL_NULL_HSTMT)
        SQLCancel(running_);
}

void OdbcConnection::close()
{
    std::lock_guard lock(busy_);
    // link_ is released before env_ because the link's handle is allocated from the environment.
    // After this, checkOpen reports the connection as not connected.
    link_.reset();
    env_.reset();
    cache_.clear();
    tables_.clear();
}

void OdbcConnection::checkOpen() const
{
    // Both a closed connection and one that raise marked as lost fail here, before any handle is
    // touched.
    if (!link_ || lost_)
        throw ConnectionLost("ORA-03114: not connected to ORACLE", "08003");
}

void OdbcConnection::raise(SQLSMALLINT handleType, SQLHANDLE handle) const
{
    raise(diagnosticOf(handleType, handle));
}

void OdbcConnection::raise(Diagnostic d) const
{
    // A failed call with no diagnostic record still raises, with SQLSTATE HY000.
    if (d.sqlState.empty())
        d = Diagnostic{"HY000", 0, "the ODBC driver reported a failure without a message"};
    // The driver's "operation canceled", or whatever the cancelled statement
    // ended with.
    if (d.sqlState == "HY008" || cancelRequested())
        throw Cancelled();
    // A class 08 SQLSTATE means the connection is gone; lost_ then makes every later call fail in
    // checkOpen.
    bool lost = d.sqlState.rfind("08", 0) == 0;
    std::string message = std::move(d.message);
    if (dialect_ == ServerDialect::Sqlite && d.nativeError > 0 && !lost) {
        // SQLite's own failure (the native code is SQLite's result code): the
        // message the embedded backend gives, without the driver's " (code)".
        const std::string suffix = " (" + std::to_string(d.nativeError) + ")";
        // With native code n, a trailing " (n)" is removed only when the message is longer than
        // that suffix. The rest goes to oracleStyleFailure, which may also report a cancel or a
        // lost connection.
        if (message.size() > suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0)
            message.resize(message.size() - suffix.size());
        SqliteFailure failure = oracleStyleFailure(message, static_cast<int>(d.nativeError));
        if (failure.cancelled)
            throw Cancelled();
        message = std::move(failure.message);
        lost = failure.connectionLost;
    }
    if (lost) {
        lost_ = true;
        throw ConnectionLost(std::move(message), d.sqlState);
    }
    throw Error(std::move(message), d.sqlState);
}

ResultSet OdbcConnection::run(const std::string& sql, const std::vector<Value>& values, Reading reading,
                              const std::vector<dialect::ResultColumn>* adapterColumns) const
{
    checkOpen();
    // Declared before the statement, so the statement goes first: its
    // parameters point into these buffers.
    ParameterSet parameters(values.size(), dialect_ == ServerDialect::Sqlite ? DateForm::JulianDay : DateForm::Timestamp);
    for (const Value& v : values)
        parameters.add(v);

    const Failures& self = *this;
    SQLHSTMT raw = SQL_NULL_HSTMT;
    // When allocation fails, its diagnostics sit on the connection handle.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link_->get(), &raw)))
        self.raise(SQL_HANDLE_DBC, link_->get());
    StatementHandle statement(raw);
    // From here until run returns or throws, interrupt cancels this statement.
    const RunningStatement running(*this, statement.get());
    parameters.bind(statement.get(), self);
    // A cancel that arrived before execution is honoured without running the statement.
    if (cancelRequested())
        throw Cancelled();
    const SQLRETURN rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                       static_cast<SQLINTEGER>(sql.size()));
    // SQL_NO_DATA: an UPDATE or DELETE that changed no row.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        self.raise(SQL_HANDLE_STMT, statement.get());

    ResultSet result;
    // When no columns are described, the statement is treated as returning no rows, and its count
    // of changed rows is read instead.
    const std::vector<ColumnDescription> columns = describeColumns(statement.get(), self);
    if (columns.empty()) {
        SQLLEN changed = 0;
        // After SQL_NO_DATA the count stays 0, and a negative count from the driver also becomes
        // 0.
        if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(SQLRowCount(statement.get(), &changed)))
            self.raise(SQL_HANDLE_STMT, statement.get());
        result.rowsAffected = std::max<SQLLEN>(changed, 0);
        return result;
    }

    std::vector<SqlType> adapterTypes(columns.size(), SqlType::Unknown);
    std::vector<ReadAs> readAs(columns.size(), ReadAs::Text);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ResultColumn c;
        // The adapter's names and types win when they are given, as runStep gives them for a
        // translated step. Columns beyond the adapter's list keep the driver's names and an
        // Unknown adapter type.
        if (adapterColumns && i < adapterColumns->size()) {
            c.name = (*adapterColumns)[i].name;
            adapterTypes[i] = (*adapterColumns)[i].type;
        } else {
            c.name = columns[i].name;
        }
        // Server reading follows the driver's SQL types. The SQLite readings start from the
        // adapter's type; after the fetch, SqliteTyped passes the result to typeColumnsFromValues
        // and SqliteNative takes each column's type from its first value.
        if (reading == Reading::Server) {
            readAs[i] = readAsFor(columns[i].sqlType);
            c.type = fieldTypeFor(columns[i].sqlType);
        } else {
            c.type = fieldTypeOf(adapterTypes[i]);
        }
        result.columns.push_back(std::move(c));
    }
    for (;;) {
        // A driver that lets a cancelled statement fetch on still stops here.
        if (cancelRequested())
            throw Cancelled();
        const SQLRETURN fetched = SQLFetch(statement.get());
        if (fetched == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(fetched))
            self.raise(SQL_HANDLE_STMT, statement.get());
        std::vector<Value> row;
        row.reserve(columns.size());
        // Each row's fields are read left to right and each only once, the order in which
        // SQLGetData is allowed on drivers without SQL_GD_ANY_ORDER.
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto column = static_cast<SQLUSMALLINT>(i + 1);
            row.push_back(reading == Reading::Server ? readField(statement.get(), column, readAs[i], self)
                                                     : readSqliteField(statement.get(), column, columns[i], adapterTypes[i]));
        }
        result.rows.push_back(std::move(row));
    }
    if (reading == Reading::SqliteTyped) {
        typeColumnsFromValues(result);
    } else if (reading == Reading::SqliteNative) {
        // As the embedded backend: a column takes the type of its first value.
        for (std::size_t i = 0; i < result.columns.size(); ++i)
            for (const auto& row : result.rows)
                if (!row[i].isNull()) {
                    // A column whose values are all NULL keeps the type it was given before the
                    // fetch.
                    result.columns[i].type = row[i].type();
                    break;
                }
    }
    return result;
}

Value OdbcConnection::readSqliteField(SQLHSTMT statement, SQLUSMALLINT column, const ColumnDescription& description,
                                      SqlType adapterType) const
{
    const Failures& self = *this;
    // A column that the adapter types as a blob, or that the driver describes as binary, is read
    // as bytes; NULL gives the null Value.
    if (adapterType == SqlType::Blob || readAsFor(description.sqlType) == ReadAs::Binary) {
        auto blob = readBinary(statement, column, self);
        return blob ? valueOfCell(std::move(*blob), adapterType) : Value();
    }
    // The driver hands every other SQLite value over as SQLite's own text of
    // it; what the driver describes as a number, or the adapter types as a
    // number or a date, goes back to the number SQLite holds.
    auto text = readText(statement, column, self);
    if (!text)
        return Value();
    SqliteCell cell;
    const bool numeric = isIntegerType(description.sqlType) || isApproximateOrDecimalType(description.sqlType)
                         || adapterType == SqlType::Number || adapterType == SqlType::Date;
    // In a numeric column, text that is not a whole number, such as "abc", stays text.
    std::optional<SqliteCell> number = numeric ? numberOf(*text) : std::nullopt;
    cell = number ? std::move(*number) : SqliteCell(std::move(*text));
    Value v = valueOfCell(std::move(cell), adapterType);
    if (v.type() == FieldType::DateTime) {
        // The driver's text of a Julian day keeps 15 significant digits (about
        // a millisecond); the suite's dates hold whole milliseconds at most.
        v = Value::fromDateTime(toDateTime(toCivil(v.asDateTime())));
    }
    return v;
}

std::vector<Value> OdbcConnection::namedValues(const std::vector<std::string>& names, const Bindings& params) const
{
    std::vector<Value> values;
    values.reserve(names.size());
    for (const std::string& name : names) {
        auto it = params.find(name);
        // Each name is looked up on its own, so a name used twice gets the same value twice; a
        // missing one throws and names the marker in upper case.
        if (it == params.end())
            throw Error("ORA-01008: not all variables bound (" + upper(name) + ")", "07002");
        values.push_back(it->second);
    }
    return values;
}

ResultSet OdbcConnection::execute(std::string_view sql, const Bindings& params)
{
    std::lock_guard lock(busy_);
    checkOpen();
    return dialect_ == ServerDialect::Oracle ? executeOracle(sql, params) : executeSqlite(sql, params);
}

ResultSet OdbcConnection::executeOracle(std::string_view sql, const Bindings& params)
{
    const PositionalStatement<std::string> statement = positionalFromNamed(sql);
    ResultSet r = run(statement.sql, namedValues(statement.sources, params), Reading::Server);
    // A query's count is -1; only DML reports rows changed (a block's count
    // is whatever the driver makes of it).
    if (!r.columns.empty())
        r.rowsAffected = -1;
    else if (!isDml(firstKeyword(sql)))
        r.rowsAffected = 0;
    return r;
}

ResultSet OdbcConnection::executeSqlite(std::string_view sql, const Bindings& params)
{
    // The schema version is checked before each translation, so table information cached before a
    // schema change is never used afterwards.
    refreshSchemaVersion();
    // Copy: the cache entry must not move while the steps run.
    const dialect::Translation t = cache_.get(sql, paramInfoFor(params), *this);
    return runTranslation(
        t, [&](const dialect::Step& step, bool wantRows) { return runStep(step, params, wantRows); },
        [this](const char* plain) { run(plain, {}, Reading::SqliteNative); });
}

ResultSet OdbcConnection::runStep(const dialect::Step& step, const Bindings& params, bool wantRows)
{
    const PositionalStatement<int> statement = positionalFromNumbered(step.sql);
    std::vector<Value> values;
    values.reserve(statement.sources.size());
    // Numbers 1 to N take the step's named parameters in order, and later numbers take hidden
    // values. With 2 parameters and 1 hidden value, ?3 gets hiddenValues[0], while ?4 or ?0
    // throws.
    for (int number : statement.sources) {
        const auto n = static_cast<std::size_t>(number);
        if (number >= 1 && n <= step.parameters.size()) {
            values.push_back(namedValues({step.parameters[n - 1]}, params).front());
        } else if (n > step.parameters.size() && n - step.parameters.size() <= step.hiddenValues.size()) {
            values.push_back(step.hiddenValues[n - step.parameters.size() - 1]);
        } else {
            throw Error("ORA-01008: not all variables bound", "07002");
        }
    }
    ResultSet r = run(statement.sql, values, Reading::SqliteTyped, wantRows ? &step.columns : nullptr);
    if (!wantRows && !r.columns.empty()) {
        // A procedure runs as a query of its function; it changes no row count.
        r = ResultSet();
        r.rowsAffected = 0;
    }
    return r;
}

ResultSet OdbcConnection::executeNative(std::string_view sql, const Bindings& params)
{
    std::lock_guard lock(busy_);
    checkOpen();
    if (dialect_ == ServerDialect::Oracle)
        return runNativeStatement(sql, params);
    // The SQLite driver runs one statement at a time.
    ResultSet last;
    // Only the last statement's result is returned. A failing statement stops the rest, and since
    // autocommit is on, the earlier ones stay committed.
    for (std::string_view statement : sqliteStatements(sql))
        last = runNativeStatement(statement, params);
    return last;
}

ResultSet OdbcConnection::runNativeStatement(std::string_view sql, const Bindings& params)
{
    const PositionalStatement<std::string> statement = positionalFromNamed(sql);
    ResultSet r = run(statement.sql, namedValues(statement.sources, params),
                      dialect_ == ServerDialect::Oracle ? Reading::Server : Reading::SqliteNative);
    // Unlike execute, the count of a statement that returns no rows is left as the driver gave it,
    // even when the statement is not DML.
    if (!r.columns.empty())
        r.rowsAffected = -1;
    return r;
}

void OdbcConnection::setClockOffset(double days)
{
    std::lock_guard lock(busy_);
    checkOpen();
    if (dialect_ == ServerDialect::Oracle)
        throw Error("ORA-01031: insufficient privileges (the clock of an Oracle server cannot be moved from a session)",
                    "42000");
    // The offset goes to the extension's function, and a missing function is reported as an
    // extension that is not loaded.
    if (!callIfPresent(kSetClockOffsetFunction, {Value::fromFloat(days)}))
        throw Error(std::string("ORA-00904: \"") + kSetClockOffsetFunction + "\": invalid identifier (the database's extension is not loaded)",
                    "42000");
}

bool OdbcConnection::callIfPresent(const char* function, const std::vector<Value>& arguments, ResultSet* result)
{
    // Two arguments, for example, give "SELECT f(?, ?)".
    std::string sql = std::string("SELECT ") + function + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i)
        sql += i ? ", ?" : "?";
    sql += ")";
    try {
        ResultSet r = run(sql, arguments, Reading::SqliteNative);
        if (result)
            *result = std::move(r);
        return true;
    } catch (const ConnectionLost&) {
        throw;
    } catch (const Error& e) {
        // SQLite's "no such function", as the embedded backend words it.
        if (e.databaseMessage().rfind("ORA-00904", 0) == 0)
            return false;
        throw;
    }
}

void OdbcConnection::startSqliteSession(const ConnectionString& cs)
{
    // The setup statements run before any adapter function is called.
    for (const char* setup : kSqliteSessionSetup)
        run(setup, {}, Reading::SqliteNative);
    // Every translated statement may call the adapter's functions.
    ResultSet user;
    if (!callIfPresent("ora_user", {}, &user))
        throw Error("ORA-12154: the SQLite database lacks the Oracle dialect's SQL functions: load the stand-in's "
                    "extension into the driver (LoadExt=<path of standin_sqlite_ext.so>)",
                    "IM000");
    ResultSet routines;
    // The routine list is one text value with one routine per line. Lines that parseRoutineLine
    // rejects are skipped, and a later line with the same name replaces an earlier one.
    if (callIfPresent(kRoutinesFunction, {}, &routines) && !routines.rows.empty()) {
        const std::string list = routines.rows[0][0].asText();
        std::size_t start = 0;
        while (start < list.size()) {
            auto end = list.find('\n', start);
            if (end == std::string::npos)
                end = list.size();
            if (auto r = parseRoutineLine(std::string_view(list).substr(start, end - start)))
                routines_[r->qualifiedName] = std::move(r->info);
            start = end + 1;
        }
    }
    // USER of the session: the connection string's user, as the embedded
    // backend takes it; without one, whatever the extension chose.
    if (auto uid = cs.value("UID"); uid && !uid->empty())
        callIfPresent(kSetUserFunction, {Value::fromText(upper(*uid))});
    // ora_user is read again after any change of user; when it returns no row, user_ is empty.
    callIfPresent("ora_user", {}, &user);
    user_ = !user.rows.empty() ? user.rows[0][0].asText() : std::string();
}

void OdbcConnection::refreshSchemaVersion() const
{
    const ResultSet r = run("PRAGMA schema_version", {}, Reading::SqliteNative);
    // An empty result gives -1, and any change of version, up or down, clears the table cache.
    const long long version = r.rows.empty() ? -1 : r.rows[0][0].asInteger();
    if (version != schemaVersion_) {
        tables_.clear();
        schemaVersion_ = version;
    }
}

std::optional<dialect::TableInfo> OdbcConnection::table(std::string_view name) const
{
    // Names are cached exactly as given, misses included as nullopt, until refreshSchemaVersion
    // clears the cache.
    auto cached = tables_.find(std::string(name));
    if (cached != tables_.end())
        return cached->second;
    std::optional<dialect::TableInfo> info;
    const PositionalStatement<int> lookup = positionalFromNumbered(kSqliteTableLookup);
    // Every numbered marker of the lookup takes the same name, however many markers there are.
    const std::vector<Value> values(lookup.sources.size(), Value::fromText(std::string(name)));
    const ResultSet found = run(lookup.sql, values, Reading::SqliteNative);
    if (!found.rows.empty()) {
        dialect::TableInfo t;
        t.sqliteName = found.rows[0][0].asText();
        const ResultSet columns = run("PRAGMA table_info(" + dialect::quoteIdentifier(t.sqliteName) + ")", {}, Reading::SqliteNative);
        for (const auto& row : columns.rows) {
            // cid, name, type, notnull, dflt_value, pk
            dialect::ColumnInfo c;
            c.name = row.at(1).asText();
            c.type = sqlTypeOfDeclared(row.at(2).asText());
            t.columns.push_back(std::move(c));
        }
        info = std::move(t);
    }
    tables_.emplace(std::string(name), info);
    return info;
}

std::optional<RoutineInfo> OdbcConnection::routine(std::string_view name) const
{
    // Only routines loaded when the session started are found, and the name must match exactly.
    auto it = routines_.find(std::string(name));
    if (it == routines_.end())
        return std::nullopt;
    return it->second;
}

} // namespace dbaccess::odbc
