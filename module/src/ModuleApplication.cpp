#include "module/ModuleApplication.h"

#include "module/SingleInstances.h"

#include "ui/Guard.h"

#include <QApplication>

#include <cstdio>

namespace module {

namespace {
// QApplication keeps references to argc and argv for its whole life.
int appArgc = 1;
char appName[] = "est024";
char* appArgv[] = {appName, nullptr};
} // namespace

const char* shortDateFormat()
{
    return "dd/MM/yyyy";
}

ModuleApplication& ModuleApplication::instance()
{
    static ModuleApplication app;
    return app;
}

ModuleApplication::~ModuleApplication()
{
    if (loaded_ && !libExitCalled_)
        std::fputs("Need call dxFinalize before free library!\n", stderr);
    // Unloading frees what the application object still owns, while it still
    // lives. A host that destroyed its application object first and never
    // unloaded the module left windows that can no longer be freed safely;
    // the process is ending, and they go with it.
    if (QCoreApplication::instance())
        freeWindows();
    QObject::disconnect(quitConnection_);
    ownApplication_.reset();
}

QWidget* ModuleApplication::mainWindow()
{
    if (!mainWindow_) {
        mainWindow_ = new QWidget;
        mainWindow_->setObjectName(QStringLiteral("Application"));
        mainWindow_->setWindowTitle(QStringLiteral("EST024"));
    }
    return mainWindow_;
}

void ModuleApplication::ensureLoaded()
{
    if (loaded_)
        return;
    if (!QApplication::instance())
        ownApplication_ = std::make_unique<QApplication>(appArgc, appArgv);
    createSingleInstances(mainWindow());
    // Every window of the module must go while Qt's application object
    // lives: when the host's application is about to quit, they go first.
    QObject::disconnect(quitConnection_);
    quitConnection_ = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                       [this] { freeWindows(); });
    loaded_ = true;
    libExitCalled_ = false;
}

void ModuleApplication::freeWindows()
{
    if (loaded_)
        freeSingleInstances();
    loaded_ = false;
    // No code of the module runs after this; the hook goes with the error
    // window it named.
    ui::setExceptionHook({});
    // The report windows of non-modal calls and their previews.
    delete mainWindow_.data();
}

void ModuleApplication::libExit()
{
    libExitCalled_ = true;
    freeWindows();
}

} // namespace module
