#pragma once
// A stand-in suite database for tests: in memory, or in a temporary file when
// a second connection (a login of the module's own) must reach it.

#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"
#include "suitedb/Packages.h"
#include "suitedb/Schema.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace testing_standin {

inline std::unique_ptr<dbaccess::Connection> openMemory(const std::string& user = "orvex")
{
    suitedb::registerPackages();
    auto conn = dbaccess::Connection::open("sqlite::memory:;user=" + user);
    dbaccess::executeNative(*conn, std::string(suitedb::schemaSql()));
    return conn;
}

// A database file in a temporary folder that lives as long as this object.
struct StandInFile {
    QTemporaryDir dir;
    std::string path;
    StandInFile()
    {
        suitedb::registerPackages();
        path = dir.filePath(QStringLiteral("standin.db")).toStdString();
        auto conn = dbaccess::Connection::open("sqlite:" + path + ";create=1");
        dbaccess::executeNative(*conn, std::string(suitedb::schemaSql()));
    }
    std::unique_ptr<dbaccess::Connection> open(const std::string& user = "orvex") const
    {
        return dbaccess::Connection::open("sqlite:" + path + ";user=" + user);
    }
};

} // namespace testing_standin
