#pragma once
// What several commands of the tool share: the default database user, dates
// on the command line, and opening a stand-in database file.

#include "Command.h"
#include "Options.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace est024::cli {

// The operating-system login name in upper case (the default --user).
std::string defaultUser();

// A whole day given as YYYY-MM-DD; UsageError when missing or malformed.
dbaccess::DateTime requiredDate(const ParsedOptions& options, std::string_view name);

// Opens an existing stand-in database with its packages for the user.
std::unique_ptr<dbaccess::Connection> openStandIn(const std::string& path, const std::string& user);

} // namespace est024::cli
