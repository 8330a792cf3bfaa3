#pragma once
// What several commands of the tool share: the database file and user of a
// command line, dates on the command line, and opening a stand-in database.

#include "Command.h"
#include "Options.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace est024::cli {

// --db and --user of a command, checked as every command checks them
// (hostoptions/OptionRules.h); the user defaults to the login name.
struct StandInLogin {
    std::string file;
    std::string user;
};
StandInLogin standInLogin(const ParsedOptions& options);

// A whole day given as YYYY-MM-DD; UsageError when missing or malformed.
dbaccess::DateTime requiredDate(const ParsedOptions& options, std::string_view name);

// Opens the stand-in database file, by exactly its name, with its packages.
std::unique_ptr<dbaccess::Connection> openStandIn(const StandInLogin& login);

} // namespace est024::cli
