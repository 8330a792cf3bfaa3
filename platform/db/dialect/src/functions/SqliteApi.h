#pragma once
// The SQLite API as the SQL functions see it: the library itself inside the
// engine, or the routines SQLite hands to a loadable extension (extension.cpp).

#ifdef ORA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
