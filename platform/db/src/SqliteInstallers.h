/*
 * Declares the copy of the installers registered so far.
 */
#pragma once
#include "dbaccess/SqliteBackend.h"

#include <vector>

namespace dbaccess {
std::vector<SqliteInstaller> registeredSqliteInstallers();
}
