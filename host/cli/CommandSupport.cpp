/*
 * Turns parsed options into what the database commands need: the file and user of a command line,
 * a required whole-day date, and an open connection. The login is resolved user first, and a
 * connection is opened only after the packages are registered.
 */
#include "CommandSupport.h"

#include "suitedb/Packages.h"

namespace est024::cli {

StandInLogin standInLogin(const ParsedOptions& options)
{
    // The user first: a wrong command line is reported before a missing file.
    std::string user = hostoptions::databaseUser(options.value("user"), options.has("user") ? "" : hostoptions::loginName());
    // The login name is asked for only when --user is absent; a given but empty --user is handed
    // on as empty for databaseUser to judge, and the file is checked only after the user.
    return {hostoptions::databaseFile(options.value("db")), std::move(user)};
}

dbaccess::DateTime requiredDate(const ParsedOptions& options, std::string_view name)
{
    const auto text = options.value(name);
    if (!text)
        throw UsageError("give --" + std::string(name) + " YYYY-MM-DD");
    dbaccess::DateTime day;
    // Exactly ten characters is required, so any text longer or shorter than YYYY-MM-DD, such as
    // one carrying a time, is refused even where the parser might accept it.
    if (text->size() != 10 || !dbaccess::parseIsoDateTime(*text, day))
        throw UsageError("option --" + std::string(name) + " needs a date YYYY-MM-DD, not '" + *text + "'");
    return day;
}

std::unique_ptr<dbaccess::Connection> openStandIn(const StandInLogin& login)
{
    // The packages are registered before the connection is opened.
    suitedb::registerPackages();
    return dbaccess::Connection::open(hostoptions::standInConnection(login.file, login.user));
}

} // namespace est024::cli
