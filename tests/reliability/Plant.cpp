#include "Plant.h"

#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/StandinFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace reliability {

const std::string& plantFile()
{
    static QTemporaryDir folder;
    static const std::string path = [] {
        suitedb::registerPackages();
        const std::string p = QDir(folder.path()).filePath(QStringLiteral("plant.db")).toStdString();
        suitedb::CreateOptions options;
        options.rolePassword = kPlantRolePassword;
        suitedb::DemoOptions demo;  // ten days, 40 heads a day
        suitedb::createStandinFile(p, options, [&](sqlite3* db) { suitedb::fillDemoPlant(db, demo); });
        return p;
    }();
    return path;
}

std::string plantConnection(const std::string& user)
{
    return "sqlite:" + plantFile() + ";user=" + user;
}

std::string plantCopy(const std::string& folder)
{
    const QString target = QDir(QString::fromStdString(folder)).filePath(QStringLiteral("plant-copy.db"));
    QFile::remove(target);
    if (!QFile::copy(QString::fromStdString(plantFile()), target))
        throw std::runtime_error("the plant could not be copied");
    return target.toStdString();
}

} // namespace reliability
