// The host program as it is started: its exit with the module's windows
// open, starts that fail, two hosts on one database, and wrong command lines.

#include "suitedb/DemoPlant.h"
#include "suitedb/StandinFile.h"
#include "suitedb/Sqlite.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The path of a built file under the build folder.
QString binary(const char* path)
{
    return QStringLiteral(EST024_BINARY_DIR) + QLatin1String(path);
}

struct HostRun {
    QProcess::ExitStatus exit;
    int status;
    QString errors;
};

// The demo plant's first days in a file of a temporary folder.
class HostProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = folder.filePath(QStringLiteral("plant.db")).toStdString();
        suitedb::DemoOptions demo;
        demo.days = 3;
        demo.headsPerDay = 6;
        // The callback fills the plant through the raw handle of the file being created.
        suitedb::createStandinFile(db, {}, [&](sqlite3* handle) { suitedb::fillDemoPlant(handle, demo); });
    }

    // The caller owns the returned process and passes it to finish, which deletes it; the
    // offscreen platform needs no display, and XDG_RUNTIME_DIR is removed so no complaint about it
    // should appear.
    static QProcess* start(const QStringList& args)
    {
        auto* host = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        host->setProcessEnvironment(env);
        host->start(binary("/bin/orvex-host"), args);
        return host;
    }
    static HostRun finish(QProcess* host)
    {
        // Waits up to 100 s; on a timeout the expectation fails, but the process is still read and
        // deleted.
        EXPECT_TRUE(host->waitForFinished(100000));
        HostRun run{host->exitStatus(), host->exitCode(), QString::fromLocal8Bit(host->readAllStandardError())};
        delete host;
        return run;
    }
    HostRun run(QStringList args) { return finish(start(args)); }

    // Two prepends in reverse order put "--db" and then the path before the other arguments.
    QStringList withDb(QStringList args) const
    {
        args.prepend(QString::fromStdString(db));
        args.prepend(QStringLiteral("--db"));
        return args;
    }

    // Rows of any table of the file that a later session could take for its
    // own hand-over.
    long long handOverRowsInTheFile() const
    {
        suitedb::SqliteDb handle(db);
        long long rows = 0;
        suitedb::Statement tables(handle.get(), "SELECT name FROM sqlite_schema WHERE type = 'table'");
        while (tables.step()) {
            suitedb::Statement columns(handle.get(), "SELECT count(*) FROM pragma_table_info(?1) WHERE name = 'NAME'");
            columns.bind(1, tables.text(0));
            if (columns.step() && columns.integer(0) > 0) {
                suitedb::Statement count(handle.get(), "SELECT count(*) FROM " + suitedb::quoteIdentifier(tables.text(0))
                                                           + " WHERE NAME LIKE '*BDE*%'");
                count.step();
                rows += count.integer(0);
            }
        }
        return rows;
    }

    QTemporaryDir folder;
    std::string db;
};

// Four comma-separated dates for the report, with a quit after 300 ms, so the windows are still
// open when the host ends.
const QStringList kPreviewOpen{QStringLiteral("--non-modal"), QStringLiteral("--preview"),
                               QStringLiteral("--days"), QStringLiteral("02/11/2026,03/11/2026,04/11/2026,04/11/2026"),
                               QStringLiteral("--quit-after-ms"), QStringLiteral("300")};

// The report window of a non-modal call and its preview are still open when
// the host quits: the module frees them while Qt's application object lives,
// and unloads.
TEST_F(HostProgram, ExitsCleanlyWithTheReportWindowAndItsPreviewOpen)
{
    // Three runs, so an exit that only sometimes fails has more chances to show.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const HostRun r = run(withDb(kPreviewOpen));
        EXPECT_EQ(r.exit, QProcess::NormalExit) << "attempt " << attempt << ": " << r.errors.toStdString();
        EXPECT_EQ(r.status, 0) << "attempt " << attempt << ": " << r.errors.toStdString();
        EXPECT_FALSE(r.errors.contains(QStringLiteral("Need call dxFinalize")));
        EXPECT_FALSE(r.errors.contains(QStringLiteral("XDG_RUNTIME_DIR")));
    }
}

TEST_F(HostProgram, TwoHostsOnOneDatabaseRunSideBySide)
{
    // Two hosts with different --language values run at once on the same file; both must exit 0,
    // and no hand-over row is left afterwards.
    QStringList english = kPreviewOpen, spanish = kPreviewOpen;
    english << QStringLiteral("--language") << QStringLiteral("3");
    spanish << QStringLiteral("--language") << QStringLiteral("2");
    QProcess* first = start(withDb(english));
    QProcess* second = start(withDb(spanish));
    for (const HostRun& r : {finish(first), finish(second)}) {
        EXPECT_EQ(r.exit, QProcess::NormalExit) << r.errors.toStdString();
        EXPECT_EQ(r.status, 0) << r.errors.toStdString();
    }
    EXPECT_EQ(handOverRowsInTheFile(), 0);
}

// A start that fails before the module can take its hand-over leaves nothing
// behind, and the next start is a normal one.
TEST_F(HostProgram, AFailedStartLeavesNoHandOverForTheNextOne)
{
    // One module file does not exist, the other is a library that loads but lacks the module's
    // exports.
    const QString noExports = binary("/lib/libdbaccess.so");
    for (const QString& module : {folder.filePath(QStringLiteral("missing.so")), noExports}) {
        const HostRun failed = run(withDb({QStringLiteral("--module"), module, QStringLiteral("--language"),
                                       QStringLiteral("3"), QStringLiteral("--non-modal")}));
        EXPECT_EQ(failed.exit, QProcess::NormalExit);
        // Both failures exit with 1 and name the module, and neither leaves a hand-over row.
        EXPECT_EQ(failed.status, 1) << failed.errors.toStdString();
        EXPECT_TRUE(failed.errors.contains(QStringLiteral("module"))) << failed.errors.toStdString();
        EXPECT_EQ(handOverRowsInTheFile(), 0);
    }
    const HostRun good = run(withDb({QStringLiteral("--non-modal"), QStringLiteral("--auto-close-ms"), QStringLiteral("200")}));
    EXPECT_EQ(good.status, 0) << good.errors.toStdString();
}

TEST_F(HostProgram, AWrongCommandLineExitsWithStatusTwo)
{
    // Each of these lines must exit with 2 and a message that starts with the host's name.
    const std::vector<QStringList> wrong{
        {QStringLiteral("--auto-close-ms"), QStringLiteral("abc")},
        {QStringLiteral("--auto-close-ms"), QStringLiteral("-5")},
        {QStringLiteral("--language"), QStringLiteral("99")},
        {QStringLiteral("--language"), QStringLiteral("0")},
        {QStringLiteral("--company"), QStringLiteral("x")},
        {QStringLiteral("--user"), QStringLiteral("a;b")},
        {QStringLiteral("--user"), QString()},
        {QStringLiteral("--modal"), QStringLiteral("--non-modal")},
        {QStringLiteral("--frobnicate")},
        {QStringLiteral("extra")},
    };
    for (const QStringList& args : wrong) {
        const HostRun r = run(withDb(args));
        EXPECT_EQ(r.status, 2) << args.join(u' ').toStdString() << ": " << r.errors.toStdString();
        EXPECT_TRUE(r.errors.startsWith(QStringLiteral("orvex-host: "))) << r.errors.toStdString();
    }
    // An empty --db is a usage error, while a database file that does not exist is a failure with
    // status 1.
    const HostRun empty = run({QStringLiteral("--db"), QString()});
    EXPECT_EQ(empty.status, 2) << empty.errors.toStdString();
    const HostRun missing = run({QStringLiteral("--db"), folder.filePath(QStringLiteral("missing.db"))});
    EXPECT_EQ(missing.status, 1) << missing.errors.toStdString();
    EXPECT_EQ(handOverRowsInTheFile(), 0);
}

} // namespace
