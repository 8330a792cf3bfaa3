#pragma once
// The module's application object: the Qt application it runs in, the hidden
// main window that owns its windows and message boxes, and the module-wide
// single instances, created at the first call from the host and freed by LibExit.
//
// Qt needs its application object before any window exists. A host that is a
// Qt program already has one, and the module uses it; for a host without one,
// the module creates its own at the first call and keeps it until the library
// is unloaded. Loading the library itself runs no code of the module (no
// window can be created before the host has set up its process), so the load
// step of the suite — creating the single instances and setting the short date
// format — runs at the first exported call.

#include "session/DataModuleLibrary.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QApplication;

namespace module {

class ModuleApplication {
public:
    static ModuleApplication& instance();

    // The load step; runs once until LibExit (again after it, for a host that
    // calls the module again without unloading it).
    void ensureLoaded();
    bool isLoaded() const { return loaded_; }

    // The hidden main window; created when missing.
    QWidget* mainWindow();

    // Frees the single instances and every window the module still owns:
    // report windows of non-modal calls and their previews. Qt's application
    // object must outlive every window, so this runs at the first of LibExit,
    // the host application's aboutToQuit, and unloading.
    void libExit();
    bool libExitCalled() const { return libExitCalled_; }

    // Frees what is left while the application object lives, and the Qt
    // application the module created.
    ~ModuleApplication();

private:
    ModuleApplication() = default;
    void freeWindows();

    std::unique_ptr<QApplication> ownApplication_;
    QPointer<QWidget> mainWindow_;
    QMetaObject::Connection quitConnection_;
    bool loaded_ = false;
    bool libExitCalled_ = false;
};

// The short date format of the module.
const char* shortDateFormat();

} // namespace module
