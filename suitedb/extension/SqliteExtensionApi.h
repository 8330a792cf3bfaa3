#pragma once
// Included before every source of the extension: SQLite calls go through the
// routines that the loading SQLite hands over, so the extension works with
// whichever SQLite the ODBC driver carries (its own copy or the system's).
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
