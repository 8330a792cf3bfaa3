#include "StandIn.h"
#include "dbaccess/NativeAccess.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

QString binaryDir()
{
    return QStringLiteral(EST024_BINARY_DIR);
}

} // namespace

TEST(Exports, TheLibraryExportsExactlyTheThreeFunctions)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), binaryDir() + QStringLiteral("/lib/libest024.so")});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    std::set<std::string> symbols;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3)
            symbols.insert(parts[2].toStdString());
    }
    EXPECT_EQ(symbols, (std::set<std::string>{"DBSync", "Ex_F_RMovimentacaoPecasQuarteadas", "LibExit"}));
}

TEST(Exports, TheHostProgramDrivesTheRealLibrary)
{
    testing_standin::StandInFile file;
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    host.start(binaryDir() + QStringLiteral("/bin/orvex-host"),
               {QStringLiteral("--db"), QString::fromStdString(file.path), QStringLiteral("--language"), QStringLiteral("3"),
                QStringLiteral("--non-modal"), QStringLiteral("--auto-close-ms"), QStringLiteral("200")});
    ASSERT_TRUE(host.waitForFinished(60000));
    const QByteArray errors = host.readAllStandardError();
    EXPECT_EQ(host.exitCode(), 0) << errors.toStdString();
    // The module took the hand-over rows over the host's connection.
    auto conn = file.open();
    EXPECT_EQ(dbaccess::executeNative(*conn, R"(SELECT COUNT(*) FROM "ORVEX.ORVEX_SESSION")").rows[0][0].asInteger(), 0);
    EXPECT_EQ(errors.indexOf("Need call dxFinalize"), -1);
}
