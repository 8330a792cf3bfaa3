/*
 * Shows a window application-modal and blocks the caller in a nested event loop until the window
 * hides or is destroyed, then gives back its earlier modality.
 */
#include "forms/ModalLoop.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace forms {

namespace {

// Ends the loop when the window goes away from the screen.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& window, QEventLoop& loop) : loop_(loop) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void showModal(QWidget& window)
{
    QPointer<QWidget> guard(&window);
    const Qt::WindowModality previous = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.show();
    // A window that hid itself while being shown would leave the loop with nothing to end it, so
    // the loop only runs while it is visible.
    if (window.isVisible())
        loop.exec(QEventLoop::DialogExec);
    // The window may have been destroyed inside the loop.
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(previous);
    }
}

} // namespace forms
