#pragma once
#include "dbaccess/Session.h"

#include <vector>

namespace dbaccess {
std::vector<SqliteInstaller> registeredSqliteInstallers();
}
