/*
 * Runs the suite's Oracle-dialect SQL against a SQLite database through its ODBC driver. The
 * constructor runs session setup, requires the adapter's functions, loads package routines into
 * the catalog and fixes the session user. execute notes the schema version, takes the cached
 * translation and runs its steps; each step's numbered markers are bound to named parameters or
 * hidden values. Helper queries go through callIfPresent, which treats a missing function as a
 * false result rather than an error.
 */
#include "SqliteOdbcConnection.h"

#include "Placeholders.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"
#include "dbaccess/odbc/SqliteServerFunctions.h"

#include <sqlite3.h>

namespace dbaccess::odbc {

namespace {

// Splits SQLite SQL into its statements (a trigger's body stays whole).
std::vector<std::string_view> sqliteStatements(std::string_view sql)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // Splits only at a semicolon where sqlite3_complete judges the text so far a whole statement.
    // In "CREATE TRIGGER … BEGIN UPDATE x …; END; SELECT 1", the first semicolon leaves the
    // trigger incomplete, so the split falls after END.
    std::size_t semi = sql.find(';');
    while (semi != std::string_view::npos) {
        // sqlite3_complete needs NUL-terminated text, hence the copy.
        const std::string candidate(sql.substr(start, semi + 1 - start));
        if (sqlite3_complete(candidate.c_str())) {
            out.push_back(sql.substr(start, semi + 1 - start));
            start = semi + 1;
        }
        semi = sql.find(';', semi + 1);
    }
    out.push_back(sql.substr(start));
    // Drops pieces with nothing but whitespace and comments, such as the empty tail after a final
    // semicolon.
    std::erase_if(out, [](std::string_view s) { return skipSpaceAndComments(s) == s.size(); });
    return out;
}

} // namespace

SqliteOdbcConnection::SqliteOdbcConnection(OdbcLink link, const ConnectionString& cs)
    : OdbcSession(std::move(link), DateForm::JulianDay),
      catalog_([this](const std::string& sql, const std::string& text) { return textRows(sql, text); })
{
    for (const char* setup : kSqliteSessionSetup)
        run(setup, {}, Reading::SqliteNative);
    // Every translated statement may call the adapter's functions.
    ResultSet user;
    // A first call to ora_user checks that the extension is loaded; when it is absent, the
    // connection fails here.
    if (!callIfPresent("ora_user", {}, &user))
        throw Error("ORA-12154: the SQLite database lacks the Oracle dialect's SQL functions: load the stand-in's "
                    "extension into the driver (LoadExt=<path of standin_sqlite_ext.so>)",
                    "IM000");
    ResultSet routines;
    if (callIfPresent(kRoutinesFunction, {}, &routines) && !routines.rows.empty()) {
        // Kept in a variable: the lines are views into it.
        const std::string list = routines.rows[0][0].asText();
        // Lines that parseRoutineLine rejects are skipped silently.
        for (std::string_view line : splitLines(list))
            if (auto r = parseRoutineLine(line))
                catalog_.addRoutine(r->qualifiedName, std::move(r->info));
    }
    // USER of the session: the connection string's user, as the embedded
    // backend takes it; without one, whatever the extension chose.
    if (auto uid = cs.value("UID"); uid && !uid->empty())
        callIfPresent(kSetUserFunction, {Value::fromText(asciiUpper(*uid))});
    // Re-read after any dbaccess_set_user call, so user_ holds the name the extension now reports.
    callIfPresent("ora_user", {}, &user);
    user_ = !user.rows.empty() ? user.rows[0][0].asText() : std::string();
}

void SqliteOdbcConnection::close()
{
    OdbcSession::close();
    // Translations and catalog entries from the closed session are discarded.
    cache_.clear();
    catalog_.clear();
}

std::vector<std::string_view> SqliteOdbcConnection::nativeStatements(std::string_view sql) const
{
    // The driver runs one statement at a time.
    return sqliteStatements(sql);
}

void SqliteOdbcConnection::wordFailure(Diagnostic& d, bool& lost) const
{
    // A native code of zero or less is not SQLite's result code, and a diagnostic already marked
    // lost is left as it is.
    if (d.nativeError <= 0 || lost)
        return;
    // SQLite's own failure (the native code is SQLite's result code): the
    // message the embedded backend gives, without the driver's " (code)".
    const std::string suffix = " (" + std::to_string(d.nativeError) + ")";
    // For "no such table: t (1)" with native code 1, the suffix " (1)" is cut, leaving "no such
    // table: t"; a message that is only the suffix is kept.
    if (d.message.size() > suffix.size() && d.message.compare(d.message.size() - suffix.size(), suffix.size(), suffix) == 0)
        d.message.resize(d.message.size() - suffix.size());
    SqliteFailure failure = oracleStyleFailure(d.message, static_cast<int>(d.nativeError));
    // A cancelled statement raises Cancelled instead of a reworded error.
    if (failure.cancelled)
        throw Cancelled();
    d.message = std::move(failure.message);
    lost = failure.connectionLost;
}

ResultSet SqliteOdbcConnection::execute(std::string_view sql, const Bindings& params)
{
    std::lock_guard lock(busy());
    checkOpen();
    // The schema version is read before translating, so the catalog can note schema changes; a
    // missing row is passed as -1.
    const ResultSet version = run("PRAGMA schema_version", {}, Reading::SqliteNative);
    catalog_.noteSchemaVersion(version.rows.empty() ? -1 : version.rows[0][0].asInteger());
    // Copy: the cache entry must not move while the steps run.
    const dialect::Translation t = cache_.get(sql, paramInfoFor(params), catalog_);
    // Translated steps bind the caller's parameters, while plain statements from the translation
    // run unbound in native reading.
    return runTranslation(
        t, [&](const dialect::Step& step, bool wantRows) { return runStep(step, params, wantRows); },
        [this](const char* plain) { run(plain, {}, Reading::SqliteNative); });
}

ResultSet SqliteOdbcConnection::runStep(const dialect::Step& step, const Bindings& params, bool wantRows)
{
    const PositionalStatement<int> statement = positionalFromNumbered(step.sql);
    std::vector<Value> values;
    values.reserve(statement.sources.size());
    for (int number : statement.sources) {
        const auto n = static_cast<std::size_t>(number);
        // Numbers 1 to parameters.size() name parameters; the numbers after them index
        // hiddenValues. With 2 parameters and 1 hidden value, ?3 takes hiddenValues[0], while ?0
        // or ?4 fails with ORA-01008.
        if (number >= 1 && n <= step.parameters.size()) {
            values.push_back(namedValues({step.parameters[n - 1]}, params).front());
        } else if (n > step.parameters.size() && n - step.parameters.size() <= step.hiddenValues.size()) {
            values.push_back(step.hiddenValues[n - step.parameters.size() - 1]);
        } else {
            throw Error("ORA-01008: not all variables bound", "07002");
        }
    }
    // Column descriptions are passed only when the caller wants rows.
    ResultSet r = run(statement.sql, values, Reading::SqliteTyped, wantRows ? &step.columns : nullptr);
    if (!wantRows && !r.columns.empty()) {
        // A procedure runs as a query of its function; it changes no row count.
        r = ResultSet();
        r.rowsAffected = 0;
    }
    return r;
}

std::vector<std::vector<std::string>> SqliteOdbcConnection::textRows(const std::string& sql, const std::string& text) const
{
    const PositionalStatement<int> statement = positionalFromNumbered(sql);
    // Every marker in the catalog's query is bound to the same text.
    const std::vector<Value> values(statement.sources.size(), Value::fromText(text));
    const ResultSet r = run(statement.sql, values, Reading::SqliteNative);
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : r.rows) {
        std::vector<std::string>& out = rows.emplace_back();
        for (const Value& v : row)
            out.push_back(v.isNull() ? std::string() : v.asText());
    }
    return rows;
}

void SqliteOdbcConnection::setClockOffset(double days)
{
    std::lock_guard lock(busy());
    checkOpen();
    // A false result means the extension's function is absent.
    if (!callIfPresent(kSetClockOffsetFunction, {Value::fromFloat(days)}))
        throw Error(std::string("ORA-00904: \"") + kSetClockOffsetFunction + "\": invalid identifier (the database's extension is not loaded)",
                    "42000");
}

bool SqliteOdbcConnection::callIfPresent(const char* function, const std::vector<Value>& arguments, ResultSet* result)
{
    // With two arguments this builds "SELECT f(?, ?)"; with none, "SELECT f()".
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
        // A lost connection is rethrown untouched, ahead of the Error handler.
        throw;
    } catch (const Error& e) {
        // SQLite's "no such function", as the embedded backend words it.
        if (e.databaseMessage().rfind("ORA-00904", 0) == 0)
            return false;
        throw;
    }
}

} // namespace dbaccess::odbc
