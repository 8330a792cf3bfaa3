/*
 * Opens an ODBC session and runs statements on it. open() removes the "dialect" attribute,
 * connects through the driver manager without prompting, and builds an OracleOdbcConnection or
 * SqliteOdbcConnection from the chosen dialect or the driver's DBMS name. run() allocates a
 * statement, binds the values, executes it and fetches its rows. While it runs, RunningStatement
 * publishes the handle so interrupt() on another thread can SQLCancel it. raise() turns a driver
 * diagnostic into Cancelled, ConnectionLost (which also sets lost_, so later checkOpen calls fail)
 * or Error. executeNative holds busy_ for the whole text and turns named parameters into markers
 * before each run.
 */
#include "OdbcSession.h"

#include "OracleOdbcConnection.h"
#include "Placeholders.h"
#include "SqliteOdbcConnection.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include <algorithm>
#include <cctype>

namespace dbaccess::odbc {

namespace {

// Returns an empty string when SQLGetInfo fails. The reported length is the full value's length,
// which may exceed the buffer when it was truncated, so it is clamped: a reported 300 yields 255
// characters, and a negative one yields none.
std::string infoText(SQLHDBC link, SQLUSMALLINT item)
{
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(link, item, buffer, sizeof buffer, &length)))
        return {};
    return std::string(buffer, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, sizeof buffer - 1)));
}

// Upper-cases both sides, so "Oracle Database 19c" contains "oracle".
bool containsIgnoringCase(std::string_view text, std::string_view word)
{
    return asciiUpper(text).find(asciiUpper(word)) != std::string::npos;
}

// Connects the driver manager to the data source; throws with the driver's
// diagnostic, the password never part of it.
OdbcLink connect(const ConnectionString& cs, const std::string& where)
{
    OdbcLink connected;
    connected.source = cs.describe();
    // The connection handle is allocated within the environment, so the environment must exist
    // first.
    connected.env = std::make_unique<Environment>();
    connected.link = std::make_unique<Link>(*connected.env);
    const std::string text = cs.toOdbc();
    // SQL_NTS marks the text as null-terminated. With no window and SQL_DRIVER_NOPROMPT, a driver
    // lacking a value fails instead of asking for it.
    const SQLRETURN rc = SQLDriverConnect(connected.link->get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                          SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        Diagnostic d = diagnosticOf(SQL_HANDLE_DBC, connected.link->get());
        // A failure without any diagnostic gets class 08, so it is reported as ConnectionLost
        // below.
        if (d.sqlState.empty())
            d = Diagnostic{"08001", 0, "the ODBC driver manager could not connect"};
        // Whoever shows only the message (the host's log, a command's
        // output) still tells the data source and the SQLSTATE.
        d.message += " (SQLSTATE " + d.sqlState + ", " + connected.source + ")";
        // A driver may repeat what it was given, and a data source's name may
        // hold the password by chance; the password never leaves.
        if (auto password = cs.value("PWD"); password && !password->empty())
            for (auto at = d.message.find(*password); at != std::string::npos; at = d.message.find(*password, at + 3))
                d.message.replace(at, password->size(), "***");
        // SQLSTATE class 08 (connection exceptions) becomes ConnectionLost and anything else
        // becomes Error. Both carry `where` as context. The password search above resumes three
        // characters past each match, beyond the inserted "***".
        if (d.sqlState.rfind("08", 0) == 0) {
            ConnectionLost e(std::move(d.message), d.sqlState);
            e.addContext(where);
            throw e;
        }
        Error e(std::move(d.message), d.sqlState);
        e.addContext(where);
        throw e;
    }
    connected.link->setConnected();
    // The suite's sessions commit every statement; a block is one statement.
    SQLSetConnectAttr(connected.link->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    // Empty when the driver cannot report the name. open() then rejects the server unless a
    // dialect attribute chose one.
    connected.dbmsName = infoText(connected.link->get(), SQL_DBMS_NAME);
    return connected;
}

} // namespace

std::size_t skipSpaceAndComments(std::string_view sql, std::size_t i)
{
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

std::string firstKeyword(std::string_view sql)
{
    std::size_t i = skipSpaceAndComments(sql);
    while (i < sql.size() && sql[i] == '(')
        i = skipSpaceAndComments(sql, i + 1);
    std::size_t end = i;
    while (end < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
        ++end;
    return asciiUpper(sql.substr(i, end - i));
}

// Marks the statement a cancel would stop for as long as it runs.
class OdbcSession::RunningStatement {
public:
    // Setting running_ under runningMutex_ means interrupt() sees either null or this live handle.
    RunningStatement(const OdbcSession& session, SQLHSTMT statement) : session_(session)
    {
        std::lock_guard lock(session_.runningMutex_);
        session_.running_ = statement;
    }
    // In run() this object is declared after the StatementHandle, so it is destroyed first.
    // running_ is therefore cleared before the handle is freed.
    ~RunningStatement()
    {
        std::lock_guard lock(session_.runningMutex_);
        session_.running_ = SQL_NULL_HSTMT;
    }
    RunningStatement(const RunningStatement&) = delete;
    RunningStatement& operator=(const RunningStatement&) = delete;

private:
    const OdbcSession& session_;
};

std::unique_ptr<Connection> OdbcSession::open(const ConnectionString& given)
{
    // The copy lets take() strip "dialect" without touching the caller's string, and it keeps the
    // attribute out of the text handed to the driver.
    ConnectionString cs = given;
    const std::string chosen = asciiUpper(cs.take("dialect").value_or(""));
    if (!chosen.empty() && chosen != "ORACLE" && chosen != "SQLITE")
        throw Error("ORA-12154: unknown dialect '" + chosen + "' (expected oracle or sqlite)", "HY024");
    if (!cs.value("DSN") && !cs.value("DRIVER") && !cs.value("FILEDSN"))
        throw Error("ORA-12154: the ODBC connection string names neither a DSN nor a DRIVER", "IM002");
    const std::string where = "while connecting through ODBC to " + cs.describe();
    OdbcLink link = connect(cs, where);
    // An explicit dialect overrides the DBMS name. Oracle is tested first, so a name containing
    // both words picks Oracle. An empty name matches neither and reaches the error below.
    const std::string dialect = chosen.empty() ? asciiUpper(link.dbmsName) : chosen;
    if (containsIgnoringCase(dialect, "oracle"))
        return std::make_unique<OracleOdbcConnection>(std::move(link), cs);
    if (containsIgnoringCase(dialect, "sqlite")) {
        try {
            return std::make_unique<SqliteOdbcConnection>(std::move(link), cs);
        } catch (Error& e) {
            e.addContext(where);
            throw;
        }
    }
    Error e("ORA-12154: the ODBC data source reaches a '" + link.dbmsName + "' server; the module's statements are written for Oracle",
            "HY000");
    e.addContext(where);
    throw e;
}

// link_ is declared after env_, so it is destroyed before the environment that owns it.
OdbcSession::OdbcSession(OdbcLink link, DateForm dates)
    : env_(std::move(link.env)), link_(std::move(link.link)), dates_(dates), dbmsName_(std::move(link.dbmsName)),
      source_(std::move(link.source))
{
}

OdbcSession::~OdbcSession()
{
    // close() takes busy_, so destruction waits for a statement still running on another thread.
    close();
}

// Does nothing when no statement is running. Holding runningMutex_ keeps RunningStatement's
// destructor from clearing running_, and so keeps run() from freeing the handle, during SQLCancel.
void OdbcSession::interrupt() noexcept
{
    // ODBC lets another thread cancel a statement while it executes or fetches.
    std::lock_guard lock(runningMutex_);
    if (running_ != SQL_NULL_HSTMT)
        SQLCancel(running_);
}

void OdbcSession::close()
{
    std::lock_guard lock(busy_);
    // The link is released before its environment. Afterwards isOpen() is false and checkOpen()
    // throws ORA-03114.
    link_.reset();
    env_.reset();
}

void OdbcSession::checkOpen() const
{
    // lost_ is set only by raise() after a class 08 failure, so the session stays unusable even
    // though its handles remain.
    if (!link_ || lost_)
        throw ConnectionLost("ORA-03114: not connected to ORACLE", "08003");
}

// The default leaves both the message and the lost flag as the driver gave them.
void OdbcSession::wordFailure(Diagnostic&, bool&) const
{
}

// A pending cancel wins over any other state the driver reports. wordFailure runs after the class
// 08 guess, so a subclass may also decide whether the link counts as lost.
void OdbcSession::raise(SQLSMALLINT handleType, SQLHANDLE handle) const
{
    Diagnostic d = diagnosticOf(handleType, handle);
    if (d.sqlState.empty())
        d = Diagnostic{"HY000", 0, "the ODBC driver reported a failure without a message"};
    // The driver's "operation canceled", or whatever the cancelled statement
    // ended with.
    if (d.sqlState == "HY008" || cancelRequested())
        throw Cancelled();
    bool lost = d.sqlState.rfind("08", 0) == 0;
    wordFailure(d, lost);
    // The readable text stays the server's own; support reads where it came from.
    const std::string from = "SQLSTATE " + d.sqlState + " from the ODBC data source " + source_;
    if (lost) {
        lost_ = true;
        ConnectionLost e(std::move(d.message), d.sqlState);
        e.addContext(from);
        throw e;
    }
    Error e(std::move(d.message), d.sqlState);
    e.addContext(from);
    throw e;
}

// Callers are expected to hold busy_; run() itself does not take it. A cancel requested before
// execution stops here without reaching the server.
ResultSet OdbcSession::run(const std::string& sql, const std::vector<Value>& values, Reading reading,
                           const std::vector<dialect::ResultColumn>* adapterColumns) const
{
    checkOpen();
    // Declared before the statement, so the statement goes first: its
    // parameters point into these buffers.
    ParameterSet parameters(values.size(), dates_);
    for (const Value& v : values)
        parameters.add(v);

    const Failures& self = *this;
    SQLHSTMT raw = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link_->get(), &raw)))
        self.raise(SQL_HANDLE_DBC, link_->get());
    StatementHandle statement(raw);
    const RunningStatement running(*this, statement.get());
    parameters.bind(statement.get(), self);
    if (cancelRequested())
        throw Cancelled();
    const SQLRETURN rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                       static_cast<SQLINTEGER>(sql.size()));
    // SQL_NO_DATA: an UPDATE or DELETE that changed no row.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        self.raise(SQL_HANDLE_STMT, statement.get());

    ResultSet result;
    const std::vector<ColumnDescription> columns = describeColumns(statement.get(), self);
    // A statement without result columns reports a row count. SQL_NO_DATA leaves it at 0, and a
    // negative count (a driver's "unknown") is clamped to 0.
    if (columns.empty()) {
        SQLLEN changed = 0;
        if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(SQLRowCount(statement.get(), &changed)))
            self.raise(SQL_HANDLE_STMT, statement.get());
        result.rowsAffected = std::max<SQLLEN>(changed, 0);
        return result;
    }

    // Adapter columns rename result columns by position, and any extra server columns keep their
    // own names. Without an adapter column the SQLite readings use SqlType::Unknown.
    std::vector<SqlType> adapterTypes(columns.size(), SqlType::Unknown);
    std::vector<ReadAs> readAs(columns.size(), ReadAs::Text);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ResultColumn c;
        if (adapterColumns && i < adapterColumns->size()) {
            c.name = (*adapterColumns)[i].name;
            adapterTypes[i] = (*adapterColumns)[i].type;
        } else {
            c.name = columns[i].name;
        }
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
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto column = static_cast<SQLUSMALLINT>(i + 1);
            row.push_back(reading == Reading::Server ? readField(statement.get(), column, readAs[i], self)
                                                     : readSqliteField(statement.get(), column, columns[i], adapterTypes[i], self));
        }
        result.rows.push_back(std::move(row));
    }
    // With SqliteNative, a column whose values are all null keeps the type it was given from
    // Unknown.
    if (reading == Reading::SqliteTyped) {
        typeColumnsFromValues(result);
    } else if (reading == Reading::SqliteNative) {
        // As the embedded backend: a column takes the type of its first value.
        for (std::size_t i = 0; i < result.columns.size(); ++i)
            for (const auto& row : result.rows)
                if (!row[i].isNull()) {
                    result.columns[i].type = row[i].type();
                    break;
                }
    }
    return result;
}

// Values follow marker order, so names ["a","b","a"] yield three values with "a"'s twice. The
// first missing name aborts with its upper-cased name.
std::vector<Value> OdbcSession::namedValues(const std::vector<std::string>& names, const Bindings& params) const
{
    std::vector<Value> values;
    values.reserve(names.size());
    for (const std::string& name : names) {
        auto it = params.find(name);
        if (it == params.end())
            throw Error("ORA-01008: not all variables bound (" + asciiUpper(name) + ")", "07002");
        values.push_back(it->second);
    }
    return values;
}

ResultSet OdbcSession::executeNative(std::string_view sql, const Bindings& params)
{
    // busy_ is held for every statement of the text. Only the last statement's result is returned,
    // and a text that yields no statements returns an empty ResultSet.
    std::lock_guard lock(busy_);
    checkOpen();
    ResultSet last;
    for (std::string_view statement : nativeStatements(sql))
        last = runNativeStatement(statement, params);
    return last;
}

ResultSet OdbcSession::runNativeStatement(std::string_view sql, const Bindings& params)
{
    const PositionalStatement<std::string> statement = positionalFromNamed(sql);
    ResultSet r = run(statement.sql, namedValues(statement.sources, params), nativeReading());
    // A query carries -1 instead of a row count.
    if (!r.columns.empty())
        r.rowsAffected = -1;
    return r;
}

} // namespace dbaccess::odbc
