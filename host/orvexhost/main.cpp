// orvex-host: the host program of the suite, as far as EST024 needs it. It
// opens the database connection, leaves the session's parameters for the
// module in the session table, loads the module and drives its three exports.

#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"
#include "dbaccess/dbaccess.h"
#include "suitedb/Packages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using DBSyncFn = void (*)(std::intptr_t, void*, std::intptr_t);
using ExFn = void (*)(std::intptr_t, std::uint8_t);
using LibExitFn = void (*)();

int fail(const std::string& message)
{
    std::fprintf(stderr, "orvex-host: %s\n", message.c_str());
    return 1;
}

// Closes every window after a delay: for unattended runs (tests, screenshots).
void scheduleAutoClose(int ms)
{
    if (ms <= 0)
        return;
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        bool any = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                w->close();
                any = true;
            }
        if (!any)
            QApplication::quit();
    });
    timer->start(ms);
}

QWidget* visibleWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Types text into a field of a window as the keyboard would, and leaves it.
void typeInto(QWidget* window, const QString& field, const QString& text)
{
    auto* edit = window->findChild<QLineEdit*>(field);
    if (!edit)
        return;
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    for (const QChar c : text) {
        if (!c.isDigit())
            continue;  // the field's mask puts the slashes
        const int key = Qt::Key_0 + c.digitValue();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
    }
}

// Pictures for the documentation (needs a display, e.g. a virtual one): once
// the report window is up, types the request's four days into it, saves a
// picture of it, clicks Visualiza, saves a picture of the preview once its
// pages are there, and closes both windows.
void scheduleScreenshots(const QString& dir, const QStringList& days)
{
    enum class Stage { Window, Preview, Done };
    auto* timer = new QTimer(qApp);
    auto stage = std::make_shared<Stage>(Stage::Window);
    auto settled = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (*stage == Stage::Window) {
            QWidget* window = visibleWindow(QStringLiteral("F_RMovimentacaoPecasQuarteadas"));
            if (!window)
                return;
            window->activateWindow();
            const char* fields[] = {"edtDataInicial", "edtDataFinal", "edtDataBase", "edtDataBaseConsumo"};
            for (int i = 0; i < 4 && i < days.size(); ++i)
                typeInto(window, QString::fromLatin1(fields[i]), days[i]);
            if (QWidget* list = window->findChild<QWidget*>(QStringLiteral("cmbLinhaProducao")))
                list->setFocus(Qt::TabFocusReason);
            window->grab().save(QDir(dir).filePath(QStringLiteral("est024-window.png")));
            if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("B_Visualiza")))
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            *stage = Stage::Preview;
        } else if (*stage == Stage::Preview) {
            QWidget* preview = visibleWindow(QStringLiteral("F_Preview"));
            const auto* status = preview ? preview->findChild<QLabel*>(QStringLiteral("L_Status")) : nullptr;
            // The status line leaves "..." once the pages are produced; a few
            // more ticks let the first page be painted.
            if (!status || status->text() == QStringLiteral("...") || ++*settled < 5)
                return;
            preview->grab().save(QDir(dir).filePath(QStringLiteral("est024-preview.png")));
            preview->close();
            *stage = Stage::Done;
        } else {
            timer->stop();
            if (QWidget* window = visibleWindow(QStringLiteral("F_RMovimentacaoPecasQuarteadas")))
                window->close();
        }
    });
    timer->start(100);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the EST024 module and opens its report window."));
    parser.addHelpOption();
    const QString exeDir = QCoreApplication::applicationDirPath();
    QCommandLineOption dbOpt(QStringLiteral("db"), QStringLiteral("Stand-in database file."), QStringLiteral("FILE"),
                             QDir(exeDir).filePath(QStringLiteral("../../demo/orvex-demo.db")));
    QCommandLineOption userOpt(QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("NAME"), QStringLiteral("ORVEX"));
    QCommandLineOption langOpt(QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption companyOpt(QStringLiteral("company"), QStringLiteral("Current company of the session."), QStringLiteral("N"), QStringLiteral("1"));
    QCommandLineOption modalOpt(QStringLiteral("modal"), QStringLiteral("Open the report window modally (default)."));
    QCommandLineOption nonModalOpt(QStringLiteral("non-modal"), QStringLiteral("Open the report window without blocking."));
    QCommandLineOption moduleOpt(QStringLiteral("module"), QStringLiteral("The module library."), QStringLiteral("PATH"),
                                 QDir(exeDir).filePath(QStringLiteral("../lib/libest024.so")));
    QCommandLineOption autoCloseOpt(QStringLiteral("auto-close-ms"), QStringLiteral("Close every window after this many ms (unattended runs)."),
                                    QStringLiteral("MS"), QStringLiteral("0"));
    QCommandLineOption screenshotsOpt(QStringLiteral("screenshots"),
                                      QStringLiteral("Type the days of --days into the report window, show its preview, save "
                                                     "pictures of both into DIR and close them (documentation)."),
                                      QStringLiteral("DIR"));
    QCommandLineOption daysOpt(QStringLiteral("days"),
                               QStringLiteral("With --screenshots: first and last slaughter day, production and consumption "
                                              "base dates, dd/mm/yyyy, separated by commas."),
                               QStringLiteral("DAYS"), QStringLiteral("02/11/2026,07/11/2026,11/11/2026,11/11/2026"));
    parser.addOptions({dbOpt, userOpt, langOpt, companyOpt, modalOpt, nonModalOpt, moduleOpt, autoCloseOpt, screenshotsOpt,
                       daysOpt});
    parser.process(app);

    const std::string dbPath = QFileInfo(parser.value(dbOpt)).absoluteFilePath().toStdString();
    if (!QFileInfo::exists(QString::fromStdString(dbPath)))
        return fail("no database at " + dbPath + " (create one with: est024 demo-db FILE)");
    bool ok = false;
    const int company = parser.value(companyOpt).toInt(&ok);
    if (!ok)
        return fail("--company needs a whole number");
    const bool modal = !parser.isSet(nonModalOpt);

    suitedb::registerPackages();
    const std::string connection = "sqlite:" + dbPath + ";user=" + parser.value(userOpt).toStdString();
    dbaccess_connection* handle = dbaccess_open(connection.c_str());
    if (!handle)
        return fail(dbaccess_last_error());
    std::unique_ptr<dbaccess_connection, void (*)(dbaccess_connection*)> closer(handle, dbaccess_close);

    // The host's own session: its current company, and the parameters it
    // hands over to the module (one row each, name prefixed "*BDE*").
    const std::string companyText = std::to_string(company);
    {
        const char* names[] = {"e"};
        const char* values[] = {companyText.c_str()};
        if (dbaccess_execute_text_params(handle, "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:e); END;", 1, names, values) < 0)
            return fail(dbaccess_last_error());
    }
    const std::string handOver[][2] = {
        {"*BDE*LANGUAGE", parser.value(langOpt).toStdString()},
        {"*BDE*USER NAME", parser.value(userOpt).toStdString()},
        {"*BDE*DEFAULT COMPANY", companyText},
        {"*BDE*SERVER NAME", "sqlite:" + dbPath},
    };
    int order = 1;
    for (const auto& row : handOver) {
        const std::string n = std::to_string(order++);
        const char* names[] = {"name", "value", "n"};
        const char* values[] = {row[0].c_str(), row[1].c_str(), n.c_str()};
        if (dbaccess_execute_text_params(handle, "insert into orvex.orvex_session (name, c_value, n_value) values (:name, :value, :n)", 3,
                                         names, values) < 0)
            return fail(dbaccess_last_error());
    }

    const std::string modulePath = parser.value(moduleOpt).toStdString();
    void* library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(std::string("cannot load the module: ") + dlerror());
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
    auto openWindow = reinterpret_cast<ExFn>(dlsym(library, "Ex_F_RMovimentacaoPecasQuarteadas"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
    if (!dbSync || !openWindow || !libExit) {
        dlclose(library);
        return fail("the module lacks one of DBSync, Ex_F_RMovimentacaoPecasQuarteadas, LibExit");
    }

    int rc = 0;
    try {
        scheduleAutoClose(parser.value(autoCloseOpt).toInt());
        if (parser.isSet(screenshotsOpt))
            scheduleScreenshots(parser.value(screenshotsOpt), parser.value(daysOpt).split(QLatin1Char(',')));
        dbSync(0, handle, 0);
        openWindow(0, modal ? 1 : 0);
        if (!modal)
            rc = QApplication::exec();
    } catch (const std::exception& e) {
        rc = fail(e.what());
    }
    libExit();
    dlclose(library);
    return rc;
}
