#include "forms/DesktopOpen.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace forms {

namespace {

// ms: the query reads a few small files; a hung one must not hang the window.
constexpr int kQueryTimeout = 5000;

} // namespace

QString defaultApplicationFor(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForStarted(kQueryTimeout))
        return {};
    if (!query.waitForFinished(kQueryTimeout)) {
        query.kill();
        query.waitForFinished(kQueryTimeout);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

QString mimeTypeOf(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path).name();
}

bool openWithDesktop(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(absolute).isFile())
        return false;
    if (defaultApplicationFor(mimeTypeOf(absolute)).isEmpty())
        return false;
    // The desktop's own launcher, as the toolkit's desktop services start it,
    // but under every display: a window without one (a remote or virtual
    // display) opens the file all the same.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {absolute});
}

} // namespace forms
