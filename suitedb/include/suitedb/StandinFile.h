#pragma once
// Creating a stand-in database file: every suite object, the role password
// from the deployment's settings, and optionally the demo plant.

#include "suitedb/Sqlite.h"

#include <functional>
#include <optional>
#include <string>

namespace suitedb {

// The file exists and replacing it was not asked for.
class FileExists : public Error {
public:
    using Error::Error;
};

struct CreateOptions {
    bool overwrite = false;
    // Stored only as a salted hash; nullopt stores none, and then every
    // SET ROLE ... IDENTIFIED BY is refused.
    std::optional<std::string> rolePassword;
    // "-" names standard output (the command-line tool), not a file.
    bool dashIsStandardOutput = false;
};

// Builds the database in a temporary file and puts it in place only once
// complete, as every output file is written (files/OutputFile.h): renamed
// over a regular file, which keeps its permissions, so a failure never leaves
// half a database; copied into a device or FIFO; through a symbolic link. An
// existing file of any kind is replaced or written only with
// options.overwrite. `fill`, when given, adds rows inside the same
// transaction as the schema. File failures are files::FileError, with the
// operating system's reason.
void createStandinFile(const std::string& path, const CreateOptions& options,
                       const std::function<void(sqlite3*)>& fill = {});

// The role password setting (ORVEX_ROLE_PASSWORD) from the environment;
// nullopt when unset or empty.
std::optional<std::string> rolePasswordFromEnvironment();

// SHA-256 (hex) of every table's contents in row order, the stand-in's role
// password table excepted (its salt is random by design). Two databases with
// the same digest hold the same rows.
std::string contentDigest(sqlite3* db);

} // namespace suitedb
