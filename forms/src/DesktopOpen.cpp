#include "forms/DesktopOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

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
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
}

} // namespace forms
