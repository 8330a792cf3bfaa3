// est024 init-db FILE: an empty stand-in database with every suite object.
#include "Command.h"
#include "DatabaseFile.h"
#include "Options.h"

#include "suitedb/RolePassword.h"

#include <ostream>

namespace est024::cli {

int initDb(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // Help is answered before parsing, so it works whatever other arguments are given.
    if (wantsHelp(args)) {
        out << "usage: est024 init-db FILE [--force]\n"
               "Creates an empty stand-in suite database in FILE (- for standard output). An existing FILE is\n"
               "replaced only with --force.\n"
               "The role password is taken from the environment variable "
            << suitedb::kRolePasswordSetting << " and stored as a salted hash.\n";
        return kExitOk;
    }
    // --force is the only option known; any other option is a UsageError.
    ParsedOptions options(args, {{"force", false}});
    const std::string& path = databaseFileArgument(options.positionals());
    // The empty callback leaves the file with the suite objects and no rows.
    int status = createDatabaseFile(path, options.has("force"), err, {});
    // The message is printed only on success, and it goes to err when the database went to
    // standard output.
    if (status == kExitOk)
        reportStream(path, out, err) << "created empty stand-in database " << path << '\n';
    return status;
}

} // namespace est024::cli
