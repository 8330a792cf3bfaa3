#include "OdbcFixture.h"

#include "dbaccess/Value.h"
#include "suitedb/DemoPlant.h"
#include "suitedb/StandinFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace odbc_test {

namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Driver= of the [SQLite3] section of odbcinst.ini; a bare file name is
// looked for in the driver manager's usual folders.
std::string fromOdbcinst()
{
    std::ifstream ini("/etc/odbcinst.ini");
    std::string line;
    bool inSection = false;
    while (std::getline(ini, line)) {
        line = trim(line);
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[SQLite3]";
            continue;
        }
        if (!inSection || line.rfind("Driver", 0) != 0)
            continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != "Driver")
            continue;
        const std::string value = trim(line.substr(eq + 1));
        if (value.empty())
            return {};
        if (value.front() == '/')
            return std::filesystem::exists(value) ? value : std::string();
        for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc/", "/usr/lib/aarch64-linux-gnu/odbc/", "/usr/lib/odbc/", "/usr/lib64/"})
            if (std::filesystem::exists(dir + value))
                return dir + value;
    }
    return {};
}

std::string findDriver()
{
    if (const char* env = std::getenv("EST024_SQLITE_ODBC_DRIVER"); env && *env)
        return env;
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so"})
        if (std::filesystem::exists(path))
            return path;
    return fromOdbcinst();
}

void createFile(const std::string& path, bool demo)
{
    suitedb::CreateOptions options;
    options.rolePassword = kRolePassword;
    suitedb::createStandinFile(path, options, [demo](sqlite3* db) {
        if (!demo)
            return;
        suitedb::DemoOptions plant;
        plant.days = 4;  // 2026-11-02 to 2026-11-05
        plant.headsPerDay = 12;
        suitedb::fillDemoPlant(db, plant);
    });
}

} // namespace

std::string sqliteOdbcDriver()
{
    static const std::string driver = findDriver();
    return driver;
}

const std::string& demoPlantFile()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        std::string p = dir.filePath(QStringLiteral("plant.db")).toStdString();
        createFile(p, true);
        return p;
    }();
    return path;
}

ScratchFile::ScratchFile() : path(dir.filePath(QStringLiteral("scratch.db")).toStdString())
{
    createFile(path, false);
}

std::string embeddedConnection(const std::string& path, const std::string& user)
{
    return "sqlite:" + path + ";user=" + user;
}

std::string odbcConnection(const std::string& path, const std::string& user, bool extension)
{
    std::string s = "odbc:DRIVER=" + sqliteOdbcDriver() + ";Database=" + path;
    if (extension)
        s += ";LoadExt=" STANDIN_SQLITE_EXT_PATH;
    return user.empty() ? s : s + ";UID=" + user;
}

std::string cellText(const dbaccess::Value& v)
{
    switch (v.type()) {
    case dbaccess::FieldType::Unknown: return "NULL";
    case dbaccess::FieldType::Float:
    case dbaccess::FieldType::Integer: return dbaccess::formatNumber(v.asFloat());
    case dbaccess::FieldType::DateTime: return "date " + dbaccess::formatIsoDateTime(v.asDateTime());
    case dbaccess::FieldType::Blob: {
        const dbaccess::Blob b = v.asBlob();
        return "blob " + std::string(b.begin(), b.end());
    }
    default: return "'" + v.asText() + "'";
    }
}

std::vector<std::vector<std::string>> rowsText(const dbaccess::ResultSet& r)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& row : r.rows) {
        std::vector<std::string> cells;
        for (const auto& v : row)
            cells.push_back(cellText(v));
        out.push_back(std::move(cells));
    }
    return out;
}

std::vector<std::string> columnsText(const dbaccess::ResultSet& r)
{
    std::vector<std::string> out;
    for (const auto& c : r.columns)
        out.push_back(c.name + ":" + dbaccess::fieldTypeName(c.type));
    return out;
}

} // namespace odbc_test
