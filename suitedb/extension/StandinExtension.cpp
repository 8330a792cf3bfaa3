// The stand-in suite database as a loadable SQLite extension, for SQLite
// reached through its ODBC driver (the driver's LoadExt= attribute): the
// Oracle dialect's SQL functions and the suite's package routines, with one
// session per connection, plus what the engine asks of such a database
// (dbaccess/odbc/SqliteServerFunctions.h): the routines' list and the
// session's user and clock.

#include "dbaccess/AsciiText.h"
#include "dbaccess/Session.h"
#include "dbaccess/dialect/Translator.h"
#include "dbaccess/odbc/SqliteServerFunctions.h"
#include "suitedb/Packages.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

SQLITE_EXTENSION_INIT1

namespace {

// What one connection keeps: its session and the routines it announced.
struct ConnectionState final : dbaccess::RoutineRegistry {
    dbaccess::SessionState session;
    std::vector<std::pair<std::string, dbaccess::RoutineInfo>> routines;

    void addRoutine(const std::string& qualifiedName, dbaccess::RoutineInfo info) override
    {
        routines.emplace_back(qualifiedName, std::move(info));
    }
};

ConnectionState& stateOf(sqlite3_context* ctx)
{
    return *static_cast<ConnectionState*>(sqlite3_user_data(ctx));
}

std::string upper(const char* text)
{
    return dbaccess::asciiUpper(text ? text : "");
}

void destroyState(void* p)
{
    delete static_cast<ConnectionState*>(p);
}

// dbaccess_routines(): the package routines, one a line.
void routinesFunction(sqlite3_context* ctx, int, sqlite3_value**)
{
    std::string list;
    for (const auto& [name, info] : stateOf(ctx).routines)
        list += dbaccess::odbc::formatRoutineLine(name, info) + '\n';
    sqlite3_result_text(ctx, list.data(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
}

// dbaccess_set_user(name): USER of the session, upper case.
void setUserFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    stateOf(ctx).session.user = upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    sqlite3_result_null(ctx);
}

// dbaccess_set_clock_offset(days): SYSDATE = local clock + days.
void setClockOffsetFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    stateOf(ctx).session.clockOffsetDays = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

int install(sqlite3* db, char** errorMessage)
{
    auto* state = new ConnectionState;
    // Until the engine names the user: EST024_DB_USER, else the login name.
    const char* user = std::getenv("EST024_DB_USER");
    state->session.user = upper(user && *user ? user : std::getenv("USER"));

    // The state lives as long as the connection: SQLite frees it with this
    // function, which is created first so that it owns the state from here on.
    int rc = sqlite3_create_function_v2(db, dbaccess::odbc::kRoutinesFunction, 0, SQLITE_UTF8, state, routinesFunction,
                                        nullptr, nullptr, destroyState);
    if (rc != SQLITE_OK) {
        delete state;
        return rc;
    }
    if ((rc = sqlite3_create_function_v2(db, dbaccess::odbc::kSetUserFunction, 1, SQLITE_UTF8, state, setUserFunction,
                                         nullptr, nullptr, nullptr))
            != SQLITE_OK
        || (rc = sqlite3_create_function_v2(db, dbaccess::odbc::kSetClockOffsetFunction, 1, SQLITE_UTF8, state,
                                            setClockOffsetFunction, nullptr, nullptr, nullptr))
               != SQLITE_OK
        || (rc = dbaccess::dialect::installOracleFunctions(db, &state->session)) != SQLITE_OK) {
        *errorMessage = sqlite3_mprintf("the stand-in's SQL functions could not be registered (%d)", rc);
        return rc;
    }
    try {
        suitedb::install(db, state->session, *state);
    } catch (const std::exception& e) {
        *errorMessage = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

} // namespace

// SQLite derives this entry point's name from the file's, standin_sqlite_ext.
extern "C" __attribute__((visibility("default"))) int sqlite3_standinsqliteext_init(sqlite3* db, char** errorMessage,
                                                                                    const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    try {
        return install(db, errorMessage);
    } catch (...) {
        // Out of memory: nothing may cross into the loading C code.
        return SQLITE_NOMEM;
    }
}
