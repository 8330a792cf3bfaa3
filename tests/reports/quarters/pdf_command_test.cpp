// est024 pdf, run in-process as the tool runs it: the file it writes, what it
// prints, and the command lines it refuses.

#include "Command.h"

#include "suitedb/DemoPlant.h"
#include "suitedb/Packages.h"
#include "suitedb/StandinFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What one in-process run of the tool left behind: its exit status and everything it wrote to each
// of its two streams.
struct Result {
    int status;
    std::string out, err;
};

// Calls est024::cli::run with string streams in place of standard output and error, so the test
// reads both as text without starting a child process.
Result runTool(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = est024::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

class PdfCommand : public ::testing::Test {
protected:
    // Builds one demo database for the whole suite, with three days of ten heads each; the range
    // that args requests, 2 to 4 November 2026, spans those three days.
    static void SetUpTestSuite()
    {
        // Held on the heap so the folder outlives each single test; the database and every PDF the
        // tests write live inside it.
        dir_ = new QTemporaryDir;
        db_ = dir_->filePath(QStringLiteral("plant.db")).toStdString();
        suitedb::DemoOptions demo;
        demo.days = 3;
        demo.headsPerDay = 10;
        suitedb::createStandinFile(db_, {}, [&](sqlite3* db) { suitedb::fillDemoPlant(db, demo); });
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the folder with the database and the written PDFs;
        // the pointer is reset for a later suite run.
        delete dir_;
        dir_ = nullptr;
    }

    // The common command line with extra appended after it, so a repeated --from or --to in extra
    // comes later than the default one.
    std::vector<std::string> args(std::vector<std::string> extra) const
    {
        // The --db value sits at index 2; the MissingDatabase case relies on that position when it
        // replaces it.
        std::vector<std::string> a{"pdf",        "--db",      db_,          "--from",    "2026-11-02",
                                   "--to",       "2026-11-04", "--base",    "2026-11-04", "--consumo",
                                   "2026-11-04"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    std::string pdfPath(const char* name) const { return dir_->filePath(QString::fromLatin1(name)).toStdString(); }

    // Runs pdftotext with -layout, writing to "-" (standard output), and waits up to 60 seconds;
    // if the program cannot run, the text is empty and the assertions on it fail.
    static QString textOf(const std::string& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline std::string db_;
};

TEST_F(PdfCommand, WritesTheReportAndPrintsItsPageCount)
{
    const std::string out = pdfPath("EST024.pdf");
    const Result r = runTool(args({"--lang", "pt_BR", "--user", "supervisor_serra", "-o", out}));
    ASSERT_EQ(r.status, 0) << r.err;
    int pages = 0;
    // sscanf returns 1 only if a leading number was read; the next check then compares the whole
    // printed line exactly.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%d pages written to", &pages), 1) << r.out;
    EXPECT_EQ(r.out, std::to_string(pages) + " pages written to " + out + "\n");
    const QString text = textOf(out);
    // The title is printed once on every page, so its count must equal the page count the tool
    // reported.
    EXPECT_EQ(text.count(QStringLiteral("Movimentação de Peças Quarteadas")), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Usuário: SUPERVISOR_SERRA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rastreabilidade:")));  // on by default
    EXPECT_TRUE(text.contains(QStringLiteral("Resumo")));            // three days
    EXPECT_TRUE(text.contains(QStringLiteral("Data Abate: 02/11/2026")));

    // The user's explicit -o replaces an earlier file; --no-sif and one day change the report.
    const Result again = runTool({"pdf", "--db", db_, "--from", "2026-11-03", "--to", "2026-11-03", "--base",
                                  "2026-11-04", "--consumo", "2026-11-04", "--no-sif", "--output=" + out});
    ASSERT_EQ(again.status, 0) << again.err;
    // Both runs write to the same path, so the second text can only lack these captions if the
    // earlier file was replaced.
    const QString second = textOf(out);
    EXPECT_FALSE(second.contains(QStringLiteral("Rastreabilidade:")));
    EXPECT_FALSE(second.contains(QStringLiteral("Resumo")));
}

TEST_F(PdfCommand, ALineWithoutRowsStillGivesAPage)
{
    const std::string out = pdfPath("empty.pdf");
    const Result r = runTool(args({"--line", "7", "-o", out}));  // industrial line: no slaughter
    ASSERT_EQ(r.status, 0) << r.err;
    // With one page the tool prints "page" rather than "pages".
    EXPECT_EQ(r.out, "1 page written to " + out + "\n");
}

// One refused command line: the options added to the defaults, the expected exit status, and a
// piece of the error text.
struct BadCase {
    const char* name;
    std::vector<std::string> extra;
    int status;
    const char* message;
};

// Inherits the fixture so the refusals run against the suite's shared database.
class PdfCommandRefuses : public PdfCommand, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PdfCommandRefuses, WithAMessageAndNoFile)
{
    const std::string out = pdfPath("refused.pdf");
    std::vector<std::string> a = args(GetParam().extra);
    // Every case except MissingOutput gets an -o, so the refusal comes from the option under test
    // and not from the missing output file.
    if (std::string(GetParam().name) != "MissingOutput")
        a.insert(a.end(), {"-o", out});
    // Replaces the --db value with a path inside the folder where no file exists.
    if (std::string(GetParam().name) == "MissingDatabase")
        a[2] = pdfPath("absent.db");
    const Result r = runTool(a);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // A refusal prints nothing on standard output and leaves no PDF behind.
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, PdfCommandRefuses,
    ::testing::Values(BadCase{"MissingOutput", {}, 2, "give the PDF file with -o"},
                      BadCase{"BadDate", {"--from", "2026-13-01"}, 2, "--from needs a date YYYY-MM-DD"},
                      BadCase{"LastDayBeforeFirst", {"--to", "2026-11-01"}, 2, "is before the first"},
                      BadCase{"BothTraceabilityFlags", {"--sif", "--no-sif"}, 2, "not both"},
                      BadCase{"UnknownLocale", {"--lang", "xx_YY"}, 2, "--lang needs a locale"},
                      BadCase{"NegativeLine", {"--line", "-1"}, 2, "--line must be between"},
                      BadCase{"UnknownOption", {"--printer"}, 2, "unknown option --printer"},
                      BadCase{"StrayArgument", {"extra"}, 2, "unexpected argument 'extra'"},
                      BadCase{"MissingDatabase", {}, 1, "no database at"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is never created, so writing fails; this run-time failure exits with 1, whereas the
// command-line refusals above exit with 2.
TEST_F(PdfCommand, AFolderThatCannotBeWrittenFailsWithoutAFile)
{
    const std::string out = pdfPath("no-such-folder/EST024.pdf");
    const Result r = runTool(args({"-o", out}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("EST024.pdf"), std::string::npos) << r.err;
}

} // namespace
