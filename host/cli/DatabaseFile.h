#pragma once
// Creating a stand-in database file from the command line (init-db, demo-db).

#include <functional>
#include <iosfwd>
#include <string>

struct sqlite3;

namespace est024::cli {

// Creates the file with every suite object and the role password of the
// environment, then runs `fill` inside the same transaction. Returns the exit
// status; refuses an existing file unless `force`.
int createDatabaseFile(const std::string& path, bool force, std::ostream& err, const std::function<void(sqlite3*)>& fill);

} // namespace est024::cli
