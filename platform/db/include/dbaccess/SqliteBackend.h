#pragma once
// What plugs into the embedded backend: a stand-in database installs its
// package objects (SQL functions, routines) into every SQLite connection the
// engine opens. The module never includes this header.

#include "dbaccess/Session.h"

struct sqlite3;

namespace dbaccess {

using SqliteInstaller = void (*)(sqlite3* db, SessionState& session, RoutineRegistry& routines);

// Every SQLite connection opened afterwards runs the installer. Registering the
// same installer twice has no effect.
void registerSqliteInstaller(SqliteInstaller installer);

} // namespace dbaccess
