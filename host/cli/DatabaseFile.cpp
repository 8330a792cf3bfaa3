/*
 * Serves the commands that create a database file. createDatabaseFile sets the creation options
 * from the flag and the environment. databaseFileArgument takes the one positional. reportStream
 * keeps messages off standard output when the database itself goes there.
 */
#include "DatabaseFile.h"

#include "Command.h"

#include "suitedb/RolePassword.h"
#include "suitedb/StandinFile.h"

#include <ostream>
#include <stdexcept>

namespace est024::cli {

int createDatabaseFile(const std::string& path, bool force, std::ostream& err, const std::function<void(sqlite3*)>& fill)
{
    suitedb::CreateOptions options;
    options.overwrite = force;
    options.rolePassword = suitedb::rolePasswordFromEnvironment();
    options.dashIsStandardOutput = true;
    try {
        suitedb::createStandinFile(path, options, fill);
    } catch (const suitedb::FileExists& e) {
        throw std::runtime_error(std::string(e.what()) + "; give --force to replace it");
    }
    // The file is already written; a missing role password is only a note on err, and the status
    // stays kExitOk.
    if (!options.rolePassword)
        err << "note: " << suitedb::kRolePasswordSetting
            << " is not set, so no role password is stored and SET ROLE ... IDENTIFIED BY will be refused\n";
    return kExitOk;
}

const std::string& databaseFileArgument(const std::vector<std::string>& positionals)
{
    if (positionals.size() != 1 || positionals[0].empty())
        throw UsageError("give exactly one database file");
    return positionals[0];
}

std::ostream& reportStream(const std::string& path, std::ostream& out, std::ostream& err)
{
    // For "-" the database bytes fill out, so the report has to go to err.
    return path == "-" ? err : out;
}

} // namespace est024::cli
