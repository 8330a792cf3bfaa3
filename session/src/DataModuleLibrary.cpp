#include "session/DataModuleLibrary.h"

#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/Query.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QLocale>

namespace session {

TDataModule_Library* DataModule_Library = nullptr;

std::string loginConnectionString(const std::string& server, const std::string& user, const std::string& password)
{
    return dbaccess::loginConnectionString(server, user, password);
}

std::string quotedRolePassword(const std::string& password)
{
    // The database takes no bound value in SET ROLE. A password in double
    // quotes is taken as written, blanks and single quotes included, and
    // nothing in it can end the statement or add to it; a double quote (which
    // the database does not allow in a password) or a NUL could, and is
    // refused before anything is sent. The message never shows the password.
    if (password.find('"') != std::string::npos || password.find('\0') != std::string::npos)
        throw dbaccess::Error("ORA-00988: missing or invalid password(s)");
    return '"' + password + '"';
}

namespace {
QString& hostFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void TDataModule_Library::setHostProgramFolderForTests(const QString& folder)
{
    hostFolderOverride() = folder;
}

TDataModule_Library::TDataModule_Library(DeploymentSettings settings) : settings_(std::move(settings))
{
    ui::LanguageDispatcher::setInstance(&siLangDispatcher_Main);
    Database1.setParams(designTimeParams());
    Database1.setLoginResolver([this](const dbaccess::Database& db) {
        return loginConnectionString(settings_.connectionStringFor(db.paramValue("SERVER NAME").value_or("")),
                                     db.paramValue("USER NAME").value_or(""), db.paramValue("PASSWORD").value_or(""));
    });
    Database1.afterConnect = [this](dbaccess::Database& db) { Database1AfterConnect(db); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Freeing the data module closes the connection; a handle attachment is only detached.
    Database1.close();
    if (ui::LanguageDispatcher::instance() == &siLangDispatcher_Main)
        ui::LanguageDispatcher::setInstance(nullptr);
}

std::vector<std::string> TDataModule_Library::designTimeParams() const
{
    return {
        "SERVER NAME=" + settings_.serverAlias,
        "NET PROTOCOL=TNS",
        "OPEN MODE=READ/WRITE",
        "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",
        "SQLQRYMODE=SERVER",
        "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",
        "MAX ROWS=-1",
        "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE",
        "SCHEMA CACHE DIR=",
        "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",
        "LIST SYNONYMS=NONE",
        "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",
        "BLOB SIZE=8192",
        "USER NAME=" + settings_.userName,
        "PASSWORD=" + settings_.password,
        "DEFAULT COMPANY=1",
    };
}

void TDataModule_Library::DataModuleCreate()
{
    // The toolkit's translation file lies next to the host program.
    const QString folder = hostFolderOverride().isEmpty() ? hostProgramFolder() : hostFolderOverride();
    const QString path = QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini"));
    try {
        cxLocalizer.loadFile(path);  // no file: the toolkit keeps its built-in texts
    } catch (const std::exception& e) {
        // At load no exception hook is set yet: a plain message box, and the
        // library loads as usual with the localizer inactive.
        ui::showMessage(QString::fromUtf8(e.what()), QString(), ui::MessageIcon::Error);
    }
}

void TDataModule_Library::Database1AfterConnect(dbaccess::Database& sender)
{
    dbaccess::Query q(sender.databaseName());
    q.sql().setLines({"SET ROLE ORVEX_USER IDENTIFIED BY " + quotedRolePassword(settings_.rolePassword)});
    q.execSql();
    q.sql().setLines({"BEGIN ORVEX.SET_NLS_PARAMETERS; END;"});
    q.execSql();
    q.sql().setLines({"BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"});
    double empresa = 1;
    if (auto value = sender.paramValue("DEFAULT COMPANY")) {
        // The module's decimal separator is the user's regional one.
        bool ok = false;
        double v = QLocale().toDouble(QString::fromStdString(*value).trimmed(), &ok);
        if (ok)
            empresa = v;
    }
    q.paramByName("empresa").setFloat(empresa);
    q.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    dbaccess::Query q("Data_Base");
    q.sql().setLines({"BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"});
    q.paramByName("empresa").setFloat(codigo_empresa);
    q.execSql();
}

} // namespace session
