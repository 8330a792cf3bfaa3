// orvex-host: the host program of the suite, as far as EST024 needs it. It
// opens the database connection, leaves the session's parameters for the
// module in the session table, loads the module and drives its three exports.

#include "dbaccess/dbaccess.h"
#include "hostoptions/OptionRules.h"
#include "hostoptions/RuntimeFolder.h"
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
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using DBSyncFn = void (*)(std::intptr_t, void*, std::intptr_t);
using ExFn = void (*)(std::intptr_t, std::uint8_t);
using LibExitFn = void (*)();

int fail(const std::string& message, int status = hostoptions::kExitFailure)
{
    std::fprintf(stderr, "orvex-host: %s\n", message.c_str());
    return status;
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

// Unattended runs (tests, pictures for the documentation): once the report
// window is up, types the request's four days into it and clicks Visualiza.
// With a folder for pictures, it saves a picture of the window, then one of
// the preview once its pages are there, and closes both windows; without,
// it leaves the preview open.
void scheduleWalkThrough(const std::optional<QString>& pictures, const QStringList& days,
                         const std::function<void()>& previewShown)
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
            if (pictures)
                window->grab().save(QDir(*pictures).filePath(QStringLiteral("est024-window.png")));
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
            if (!pictures) {
                timer->stop();
                previewShown();
                return;
            }
            preview->grab().save(QDir(*pictures).filePath(QStringLiteral("est024-preview.png")));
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

// Quits after a delay whatever windows are open, nested loops included
// (tests of the exit with windows and a preview open).
void scheduleQuit(int ms)
{
    if (ms > 0)
        QTimer::singleShot(ms, qApp, [] { QApplication::quit(); });
}

// The command line, checked by the rules every command of the tool applies.
struct HostOptions {
    std::string dbFile;
    std::string user;
    int language = 1;
    int company = 1;
    bool modal = true;
    std::string module;
    int autoCloseMs = 0;
    int quitAfterMs = 0;
    bool preview = false;
    std::optional<QString> screenshots;
    QStringList days;
};

std::optional<std::string> valueOf(const QCommandLineParser& parser, const QString& name)
{
    if (!parser.isSet(name))
        return std::nullopt;
    return parser.value(name).toStdString();
}

HostOptions checkedOptions(const QCommandLineParser& parser, const QString& defaultDb, const QString& defaultModule)
{
    if (!parser.positionalArguments().isEmpty())
        throw hostoptions::UsageError("unexpected argument '" + parser.positionalArguments().front().toStdString() + "'");
    if (parser.isSet(QStringLiteral("modal")) && parser.isSet(QStringLiteral("non-modal")))
        throw hostoptions::UsageError("give --modal or --non-modal, not both");
    HostOptions o;
    o.user = hostoptions::databaseUser(valueOf(parser, QStringLiteral("user")), "ORVEX");
    o.language = hostoptions::languageIndex(valueOf(parser, QStringLiteral("language")), 1);
    o.company = static_cast<int>(
        hostoptions::wholeNumber("company", valueOf(parser, QStringLiteral("company")), 1, 999999999).value_or(1));
    o.autoCloseMs = static_cast<int>(
        hostoptions::wholeNumber("auto-close-ms", valueOf(parser, QStringLiteral("auto-close-ms")), 0, 86400000)
            .value_or(0));
    o.quitAfterMs = static_cast<int>(
        hostoptions::wholeNumber("quit-after-ms", valueOf(parser, QStringLiteral("quit-after-ms")), 0, 86400000)
            .value_or(0));
    o.preview = parser.isSet(QStringLiteral("preview"));
    o.modal = !parser.isSet(QStringLiteral("non-modal"));
    o.module = parser.isSet(QStringLiteral("module")) ? parser.value(QStringLiteral("module")).toStdString()
                                                      : defaultModule.toStdString();
    if (o.module.empty())
        throw hostoptions::UsageError("give the module library with --module");
    if (parser.isSet(QStringLiteral("screenshots")))
        o.screenshots = parser.value(QStringLiteral("screenshots"));
    o.days = parser.value(QStringLiteral("days")).split(QLatin1Char(','));
    if (o.days.size() != 4)
        throw hostoptions::UsageError("option --days needs four days dd/mm/yyyy separated by commas");
    // Last: a missing file is a failure of the work, not of the command line.
    o.dbFile = hostoptions::databaseFile(parser.isSet(QStringLiteral("db")) ? valueOf(parser, QStringLiteral("db"))
                                                                           : defaultDb.toStdString());
    return o;
}

// One statement of the host's own on its connection; false (message printed) on failure.
bool execute(dbaccess_connection* handle, const char* sql, std::initializer_list<std::pair<const char*, std::string>> params)
{
    std::vector<const char*> names, values;
    for (const auto& [name, value] : params) {
        names.push_back(name);
        values.push_back(value.c_str());
    }
    if (dbaccess_execute_text_params(handle, sql, static_cast<int>(names.size()), names.data(), values.data()) >= 0)
        return true;
    fail(dbaccess_last_error());
    return false;
}

constexpr const char* kDeleteHandOver = "delete orvex.orvex_session where name like '*BDE*%'";

// The parameters the host hands over to the module in its own session: one
// row each, name prefixed "*BDE*". All or none: a failure takes back the
// rows already written.
bool writeHandOver(dbaccess_connection* handle, const HostOptions& o, const std::string& dbFile)
{
    const std::string handOver[][2] = {
        {"*BDE*LANGUAGE", std::to_string(o.language)},
        {"*BDE*USER NAME", o.user},
        {"*BDE*DEFAULT COMPANY", std::to_string(o.company)},
        {"*BDE*SERVER NAME", "sqlite:" + dbFile},
    };
    int order = 1;
    for (const auto& row : handOver) {
        if (!execute(handle, "insert into orvex.orvex_session (name, c_value, n_value) values (:name, :value, :n)",
                     {{"name", row[0]}, {"value", row[1]}, {"n", std::to_string(order++)}})) {
            execute(handle, kDeleteHandOver, {});
            return false;
        }
    }
    return true;
}

// The module library with its three exports; unloaded when this goes.
struct Module {
    void* library = nullptr;
    DBSyncFn dbSync = nullptr;
    ExFn openWindow = nullptr;
    LibExitFn libExit = nullptr;

    ~Module()
    {
        if (library)
            dlclose(library);
    }
};

bool loadModule(const std::string& path, Module& module)
{
    module.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.library) {
        fail(std::string("cannot load the module: ") + dlerror());
        return false;
    }
    module.dbSync = reinterpret_cast<DBSyncFn>(dlsym(module.library, "DBSync"));
    module.openWindow = reinterpret_cast<ExFn>(dlsym(module.library, "Ex_F_RMovimentacaoPecasQuarteadas"));
    module.libExit = reinterpret_cast<LibExitFn>(dlsym(module.library, "LibExit"));
    if (!module.dbSync || !module.openWindow || !module.libExit) {
        fail("the module lacks one of DBSync, Ex_F_RMovimentacaoPecasQuarteadas, LibExit");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Made before the application object, which looks for it.
    const hostoptions::RuntimeFolder runtimeFolder;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvex-host"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the EST024 module and opens its report window."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString defaultDb = QDir(exeDir).filePath(QStringLiteral("../../demo/orvex-demo.db"));
    const QString defaultModule = QDir(exeDir).filePath(QStringLiteral("../lib/libest024.so"));
    parser.addOptions({
        {QStringLiteral("db"), QStringLiteral("Stand-in database file."), QStringLiteral("FILE"), defaultDb},
        {QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("NAME"), QStringLiteral("ORVEX")},
        {QStringLiteral("language"), QStringLiteral("1 Portuguese, 2 Spanish, 3 English."), QStringLiteral("N"),
         QStringLiteral("1")},
        {QStringLiteral("company"), QStringLiteral("Current company of the session."), QStringLiteral("N"),
         QStringLiteral("1")},
        {QStringLiteral("modal"), QStringLiteral("Open the report window modally (default).")},
        {QStringLiteral("non-modal"), QStringLiteral("Open the report window without blocking.")},
        {QStringLiteral("module"), QStringLiteral("The module library."), QStringLiteral("PATH"), defaultModule},
        {QStringLiteral("auto-close-ms"), QStringLiteral("Close every window after this many ms (unattended runs)."),
         QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("quit-after-ms"),
         QStringLiteral("Quit after this many ms, whatever windows are open; with --preview, counted from when the "
                        "preview shows its pages (unattended runs)."),
         QStringLiteral("MS"), QStringLiteral("0")},
        {QStringLiteral("preview"),
         QStringLiteral("Type the days of --days into the report window and open its preview (unattended runs).")},
        {QStringLiteral("screenshots"),
         QStringLiteral("Type the days of --days into the report window, show its preview, save pictures of both "
                        "into DIR and close them (documentation)."),
         QStringLiteral("DIR")},
        {QStringLiteral("days"),
         QStringLiteral("With --preview or --screenshots: first and last slaughter day, production and consumption "
                        "base dates, dd/mm/yyyy, separated by commas."),
         QStringLiteral("DAYS"), QStringLiteral("02/11/2026,07/11/2026,11/11/2026,11/11/2026")},
    });
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText().toStdString(), hostoptions::kExitUsage);
    if (parser.isSet(helpOpt)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return hostoptions::kExitOk;
    }
    HostOptions options;
    try {
        options = checkedOptions(parser, defaultDb, defaultModule);
    } catch (const hostoptions::UsageError& e) {
        return fail(e.what(), hostoptions::kExitUsage);
    } catch (const std::exception& e) {
        return fail(std::string(e.what()) + " (create one with: est024 demo-db FILE)");
    }

    suitedb::registerPackages();
    const std::string connection = hostoptions::standInConnection(options.dbFile, options.user);
    dbaccess_connection* handle = dbaccess_open(connection.c_str());
    if (!handle)
        return fail(dbaccess_last_error());
    std::unique_ptr<dbaccess_connection, void (*)(dbaccess_connection*)> closer(handle, dbaccess_close);
    if (!execute(handle, "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:e); END;", {{"e", std::to_string(options.company)}}))
        return hostoptions::kExitFailure;

    // The hand-over rows are written only once the module can take them, and
    // taken back when it could not: a failed start must leave nothing that a
    // later session could read as its own.
    Module module;
    if (!loadModule(options.module, module))
        return hostoptions::kExitFailure;
    const std::string absoluteDb = QFileInfo(QString::fromStdString(options.dbFile)).absoluteFilePath().toStdString();
    if (!writeHandOver(handle, options, absoluteDb))
        return hostoptions::kExitFailure;

    int rc = hostoptions::kExitOk;
    try {
        scheduleAutoClose(options.autoCloseMs);
        // With a preview to open, the delay counts from when its pages show.
        if (options.screenshots || options.preview)
            scheduleWalkThrough(options.screenshots, options.days, [ms = options.quitAfterMs] { scheduleQuit(ms); });
        else
            scheduleQuit(options.quitAfterMs);
        try {
            module.dbSync(0, handle, 0);
        } catch (...) {
            execute(handle, kDeleteHandOver, {});
            throw;
        }
        module.openWindow(0, options.modal ? 1 : 0);
        if (!options.modal)
            rc = QApplication::exec();
    } catch (const std::exception& e) {
        rc = fail(e.what());
    }
    module.libExit();
    return rc;
}
