#pragma once
// Creating a stand-in database file from the command line (init-db, demo-db).

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct sqlite3;

namespace est024::cli {

// Creates the file with every suite object and the role password of the
// environment, then runs `fill` inside the same transaction. Returns the exit
// status; refuses an existing file unless `force`. "-" writes the database
// to standard output.
//
// The file named on a command line: UsageError when missing or empty.
const std::string& databaseFileArgument(const std::vector<std::string>& positionals);

// Where a command's report of what it wrote goes: standard error when the
// database itself goes to standard output.
std::ostream& reportStream(const std::string& path, std::ostream& out, std::ostream& err);
int createDatabaseFile(const std::string& path, bool force, std::ostream& err, const std::function<void(sqlite3*)>& fill);

} // namespace est024::cli
