#pragma once
// The library data module: the module's one non-visual container of shared
// resources — the connection "Data_Base", the language dispatcher, the
// toolkit's localizer and the grid styles.

#include "session/DeploymentSettings.h"

#include "dbaccess/Database.h"
#include "ui/LanguageDispatcher.h"
#include "ui/ToolkitTranslations.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace session {

class TDataModule_Library {
public:
    // Runs the creation step (DataModuleCreate). Touches no database.
    explicit TDataModule_Library(DeploymentSettings settings = DeploymentSettings::load());
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    ui::LanguageDispatcher siLangDispatcher_Main;
    dbaccess::Database Database1{"Data_Base"};
    ui::ToolkitLocalizer cxLocalizer;

    // Makes the company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // The design-time parameter list: driver settings plus the deployment's
    // server alias, user and password.
    std::vector<std::string> designTimeParams() const;


    // Folder searched for the toolkit's translation file; tests point it elsewhere.
    static void setHostProgramFolderForTests(const QString& folder);

private:
    void DataModuleCreate();
    void Database1AfterConnect(dbaccess::Database& sender);

    DeploymentSettings settings_;
};

// The connection string of a login of the module's own: the server's, with
// the user and, for ODBC, the password (braced, so neither can add options).
std::string loginConnectionString(const std::string& server, const std::string& user, const std::string& password);

// The role password as SET ROLE ... IDENTIFIED BY takes it: in double quotes,
// so that blanks and quotes in it can never change the statement. A password
// holding a double quote or a NUL cannot be passed: dbaccess::Error.
std::string quotedRolePassword(const std::string& password);

// The module's instance; nullptr outside load..LibExit.
extern TDataModule_Library* DataModule_Library;

} // namespace session
