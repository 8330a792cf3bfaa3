// Loadable SQLite extension with the adapter's SQL functions, for connections
// that the engine does not open itself (SQLite reached through its ODBC driver):
//   SELECT load_extension('ora_sqlite_ext');
// Each connection gets its own session state: USER from the environment
// variable EST024_DB_USER (else the operating-system user), upper case, and
// the local clock for SYSDATE.

#include "SqliteApi.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Session.h"
#include "dbaccess/dialect/Translator.h"

#include <cstdlib>
#include <string>

SQLITE_EXTENSION_INIT1

namespace {

void destroySession(void* p)
{
    delete static_cast<dbaccess::SessionState*>(p);
}

void holder(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                                                             const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    auto* session = new dbaccess::SessionState;
    const char* user = std::getenv("EST024_DB_USER");
    if (!user || !*user)
        user = std::getenv("USER");
    if (user)
        session->user = dbaccess::asciiUpper(user);
    // The session lives as long as the connection: a function of no use to
    // statements carries it and frees it when SQLite drops the functions.
    int rc = sqlite3_create_function_v2(db, "ora_session_holder", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, session, holder,
                                        nullptr, nullptr, destroySession);
    if (rc != SQLITE_OK) {
        delete session;
        return rc;
    }
    rc = dbaccess::dialect::installOracleFunctions(db, session);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("could not register the Oracle functions (%d)", rc);
    return rc;
}
