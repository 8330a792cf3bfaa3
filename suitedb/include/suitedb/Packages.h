#pragma once
// The suite's package objects in the stand-in database: the session package
// (current company), the national-language settings, the readable error
// message, the accounting inconsistency package and the role password check,
// as SQLite functions that the dialect adapter calls.

#include "dbaccess/Session.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace suitedb {

// Installs the package functions into one SQLite connection and tells the
// adapter their qualified names. `session` must outlive the connection. The
// connection also gets its own session hand-over table ORVEX.ORVEX_SESSION,
// a temporary table: the rows one session writes no other session sees.
void install(sqlite3* db, dbaccess::SessionState& session, dbaccess::RoutineRegistry& routines);

// Makes every connection of the embedded backend opened from now on get the
// packages. Hosts, tools and tests call it once, before opening connections.
void registerPackages();

// The package variable that holds the session's current company.
inline constexpr std::string_view kCurrentCompanyVariable = "ORVEX.PKG_ORVEX.EMPRESA";

// The error that ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE
// raises while rejected postings are staged.
inline constexpr std::string_view kCtbOnlineMessage = "ORA-20100: CTB_ONLINE - lançamento contábil rejeitado";

// ORVEX.PKG_ERRO.MENSAGEM_ERRO: the readable Portuguese text for an error
// message. Common errors, known by the code at the start of the message
// ("ORA-00001: ..."), get a text of their own; any other message comes back
// without its code, and a message without a code comes back unchanged.
std::string mensagemErro(std::string_view message);

} // namespace suitedb
