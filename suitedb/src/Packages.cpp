// The suite's package objects as SQLite functions. Procedures are functions
// with side effects that return NULL; the dialect adapter calls them as
// SELECT fn(args) inside blocks. Their errors start with an Oracle code, as
// the suite's database would raise them.

#include "suitedb/Packages.h"

#include "suitedb/RolePassword.h"
#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"
#include "dbaccess/SqliteBackend.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

namespace suitedb {

namespace {

using dbaccess::SessionState;
using dbaccess::SqlType;
using dbaccess::Value;

dbaccess::SessionState& sessionOf(sqlite3_context* ctx)
{
    return *static_cast<SessionState*>(sqlite3_user_data(ctx));
}

void fail(sqlite3_context* ctx, std::string_view message)
{
    sqlite3_result_error(ctx, message.data(), static_cast<int>(message.size()));
}

std::string textOf(sqlite3_value* v)
{
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

// ORVEX.SET_NLS_PARAMETERS: the stand-in has no national-language settings;
// dates and numbers cross the engine as values, never as text.
void setNlsParameters(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_null(ctx);
}

// ORVEX.PKG_ORVEX.SET_EMPRESA(empresa): the session's current company.
void setEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Value company;
    switch (sqlite3_value_numeric_type(argv[0])) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER: company = Value::fromFloat(static_cast<double>(sqlite3_value_int64(argv[0]))); break;
    case SQLITE_FLOAT: company = Value::fromFloat(sqlite3_value_double(argv[0])); break;
    default:
        fail(ctx, "ORA-06502: PL/SQL: numeric or value error: character to number conversion error");
        return;
    }
    sessionOf(ctx).variables[std::string(kCurrentCompanyVariable)] = company;
    sqlite3_result_null(ctx);
}

// ORVEX.PKG_ORVEX.GET_EMPRESA: NULL until SET_EMPRESA has run in the session.
void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    const auto& vars = sessionOf(ctx).variables;
    auto it = vars.find(std::string(kCurrentCompanyVariable));
    if (it == vars.end() || it->second.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = it->second.asFloat();
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// ORVEX.PKG_ERRO.MENSAGEM_ERRO(mensagem).
void mensagemErroFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string text = mensagemErro(textOf(argv[0]));
    if (text.empty())
        sqlite3_result_null(ctx);  // the suite's database holds no empty text
    else
        sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs SQL of the accounting package on the calling connection; false (with
// the error set) on failure.
bool runPackageSql(sqlite3_context* ctx, std::string_view routine, const std::string& sql)
{
    try {
        exec(sqlite3_context_db_handle(ctx), sql);
        return true;
    } catch (const std::exception& e) {
        fail(ctx, "ORA-20000: " + std::string(routine) + ": " + e.what());
        return false;
    }
}

const std::string& pendingTable()
{
    static const std::string name = quoteIdentifier(kPendingRejectionsTable);
    return name;
}

// ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia: records the
// failed operation's rejected postings (the staged ones), visible to the
// session at once.
void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::string sql = "INSERT INTO \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\""
                            " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                            " SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM "
                            + pendingTable() + " ORDER BY rowid";
    if (runPackageSql(ctx, "grava_inconsistencia", sql))
        sqlite3_result_null(ctx);
}

// ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia: resets the
// package's state, that is, forgets the staged rejections.
void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    if (runPackageSql(ctx, "zera_inconsistencia", "DELETE FROM " + pendingTable()))
        sqlite3_result_null(ctx);
}

// ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE (stand-in only):
// posts online, and fails with CTB_ONLINE while rejections are staged.
void contabilizaOnline(sqlite3_context* ctx, int, sqlite3_value**)
{
    try {
        Statement count(sqlite3_context_db_handle(ctx), "SELECT EXISTS (SELECT 1 FROM " + pendingTable() + ")");
        if (count.step() && count.integer(0) != 0) {
            fail(ctx, kCtbOnlineMessage);
            return;
        }
    } catch (const std::exception& e) {
        fail(ctx, std::string("ORA-20000: CONTABILIZA_ONLINE: ") + e.what());
        return;
    }
    sqlite3_result_null(ctx);
}

// ora_set_role(role [, password]): what SET ROLE role IDENTIFIED BY password
// becomes. The password arrives bound, never in SQL text, and appears in no
// message.
void setRole(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        fail(ctx, "ORA-01937: missing or invalid role name");
        return;
    }
    const std::string role = dbaccess::asciiUpper(textOf(argv[0]));
    std::optional<std::string> password;
    if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
        password = textOf(argv[1]);

    RoleCheck check = RoleCheck::Refused;
    try {
        check = checkRolePassword(sqlite3_context_db_handle(ctx), role,
                                  password ? std::optional<std::string_view>(*password) : std::nullopt);
    } catch (const std::exception&) {
        // No role table to check against: refuse, as for a wrong password.
        check = RoleCheck::Refused;
    }
    switch (check) {
    case RoleCheck::Accepted:
        sessionOf(ctx).enabledRoles.insert(role);
        sqlite3_result_null(ctx);
        return;
    case RoleCheck::UnknownRole: fail(ctx, "ORA-01919: role '" + role + "' does not exist"); return;
    case RoleCheck::Refused: fail(ctx, "ORA-01979: missing or invalid password for role '" + role + "'"); return;
    }
}

// ORVEX.ORVEX_SESSION, the session hand-over table, as a temporary table of
// the connection: the rows one session writes are invisible to every other
// and go with the session, as in the suite's database.
void createSessionTable(sqlite3* db)
{
    try {
        exec(db, R"(CREATE TEMP TABLE IF NOT EXISTS "ORVEX.ORVEX_SESSION" (
                        NAME        VARCHAR2(100),
                        C_VALUE     VARCHAR2(4000),
                        N_VALUE     NUMBER))");
    } catch (const std::exception& e) {
        throw dbaccess::Error(std::string("ORA-00604: the session table could not be created: ") + e.what());
    }
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

void createFunction(sqlite3* db, const char* name, int argCount, SessionState& session, Function fn)
{
    // The engine's callers expect its own error type from opening a connection.
    if (sqlite3_create_function_v2(db, name, argCount, SQLITE_UTF8, &session, fn, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw dbaccess::Error(std::string("ORA-06550: cannot install the package function ") + name + ": " + sqlite3_errmsg(db));
}

struct PackageRoutine {
    const char* qualifiedName;
    const char* sqliteName;
    SqlType resultType;
    bool isProcedure;
    int argCount;
    Function function;
};

const PackageRoutine kRoutines[] = {
    {"ORVEX.SET_NLS_PARAMETERS", "orvex_set_nls_parameters", SqlType::Unknown, true, 0, setNlsParameters},
    {"ORVEX.PKG_ORVEX.SET_EMPRESA", "orvex_pkg_orvex_set_empresa", SqlType::Unknown, true, 1, setEmpresa},
    {"ORVEX.PKG_ORVEX.GET_EMPRESA", "orvex_pkg_orvex_get_empresa", SqlType::Number, false, 0, getEmpresa},
    {"ORVEX.PKG_ERRO.MENSAGEM_ERRO", "orvex_pkg_erro_mensagem_erro", SqlType::Text, false, 1, mensagemErroFunction},
    {"ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "orvex_fis_pkg_inconsistencia_contabil_grava_inconsistencia",
     SqlType::Unknown, true, 0, gravaInconsistencia},
    {"ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "orvex_fis_pkg_inconsistencia_contabil_zera_inconsistencia",
     SqlType::Unknown, true, 0, zeraInconsistencia},
    {"ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE", "orvex_fis_pkg_inconsistencia_contabil_contabiliza_online",
     SqlType::Unknown, true, 0, contabilizaOnline},
};

} // namespace

void install(sqlite3* db, dbaccess::SessionState& session, dbaccess::RoutineRegistry& routines)
{
    for (const PackageRoutine& r : kRoutines) {
        createFunction(db, r.sqliteName, r.argCount, session, r.function);
        routines.addRoutine(r.qualifiedName,
                            dbaccess::RoutineInfo{r.sqliteName, r.resultType, r.isProcedure, r.argCount, r.argCount});
    }
    createFunction(db, "ora_set_role", 1, session, setRole);
    createFunction(db, "ora_set_role", 2, session, setRole);
    createSessionTable(db);
}

void registerPackages()
{
    dbaccess::registerSqliteInstaller(&install);
}

} // namespace suitedb
