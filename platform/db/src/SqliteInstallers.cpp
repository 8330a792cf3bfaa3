/*
 * Keeps one process-wide list of SQLite installers behind one mutex. Registering adds an installer
 * only if an equal one is not already listed, and readers get a copy of the list taken under the
 * lock.
 */
#include "SqliteInstallers.h"

#include <algorithm>
#include <mutex>

namespace dbaccess {

namespace {
std::mutex& installersMutex()
{
    static std::mutex m;
    return m;
}
std::vector<SqliteInstaller>& installers()
{
    static std::vector<SqliteInstaller> list;
    return list;
}
} // namespace

void registerSqliteInstaller(SqliteInstaller installer)
{
    std::lock_guard lock(installersMutex());
    auto& list = installers();
    if (std::find(list.begin(), list.end(), installer) == list.end())
        list.push_back(installer);
}

std::vector<SqliteInstaller> registeredSqliteInstallers()
{
    std::lock_guard lock(installersMutex());
    return installers();
}

} // namespace dbaccess
