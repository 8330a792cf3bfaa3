#pragma once
// Stand-in databases reached two ways: by the embedded backend, and through
// unixODBC and the SQLite ODBC driver with the stand-in's extension loaded
// (DSN-less: the driver's library path, no DSN file anywhere).

#include "dbaccess/Connection.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace odbc_test {

// The stand-in's role password in the test databases.
inline constexpr const char* kRolePassword = "K7Q2M9X4TR8ZL3W6PN1VB5HC0YDJA";

// The SQLite ODBC driver's library: EST024_SQLITE_ODBC_DRIVER, else where
// Debian's libsqliteodbc puts it, else the SQLite3 entry of odbcinst.ini.
// Empty when none is found.
std::string sqliteOdbcDriver();

// A demo plant of four days (12 heads a day) with the role password, built
// once for the test program. Tests only read it.
const std::string& demoPlantFile();

// An empty stand-in database (every object, no rows, the role password) in a
// folder of its own, for tests that write.
struct ScratchFile {
    ScratchFile();
    QTemporaryDir dir;
    std::string path;
};

std::string embeddedConnection(const std::string& path, const std::string& user = "orvex");
// extension: the stand-in's extension is loaded into the driver; an empty
// user names none.
std::string odbcConnection(const std::string& path, const std::string& user = "orvex", bool extension = true);

// A cell as text for comparing rows: numbers as the suite writes them (15
// significant digits, what the SQLite ODBC driver hands over), dates to the
// second, blobs as their bytes.
std::string cellText(const dbaccess::Value& v);
std::vector<std::vector<std::string>> rowsText(const dbaccess::ResultSet& r);
std::vector<std::string> columnsText(const dbaccess::ResultSet& r);  // "NAME:type"

} // namespace odbc_test

// Every test through the driver starts by finding it.
#define REQUIRE_SQLITE_ODBC_DRIVER()                                                                          \
    do {                                                                                                      \
        if (odbc_test::sqliteOdbcDriver().empty())                                                            \
            FAIL() << "the SQLite ODBC driver is not installed (Debian package libsqliteodbc, scripts/setup.sh)"; \
    } while (false)
