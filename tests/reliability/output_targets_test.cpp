// Every writer of the project against what can stand at the path it is given:
// the report's PDF file, the exported workbook and a stand-in database file
// must all treat devices, FIFOs, symbolic links, private files and folders
// they cannot write the same way (files/OutputFile.h): never replace a
// device or FIFO, follow a link and keep it, keep a replaced file's
// permissions, and say why a file cannot be written.

#include "forms/WorkbookWriter.h"
#include "report/Document.h"
#include "report/Error.h"
#include "report/PdfDevice.h"
#include "suitedb/StandinFile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* name;
    std::function<void(const std::string& path)> write;
    std::string magic;  // how the file's bytes begin
};

report::Document onePage()
{
    report::Document doc;
    doc.paperSize = QSizeF(210, 297);
    doc.documentName = QStringLiteral("EST024");
    report::Page page;
    page.commands.push_back(report::RectCommand{QRectF(10, 10, 50, 20), QColor(Qt::black), QColor(), 1.0});
    doc.pages.push_back(page);
    return doc;
}

const Writer kWriters[] = {
    {"Pdf", [](const std::string& path) { report::writePdf(onePage(), QFile::decodeName(path.c_str())); }, "%PDF-"},
    {"Workbook",
     [](const std::string& path) {
         forms::WorkbookWriter book;
         book.writeText(0, 0, 0, QStringLiteral("Peça"));
         book.save(QFile::decodeName(path.c_str()));
     },
     "PK"},
    {"StandinDatabase",
     [](const std::string& path) {
         suitedb::CreateOptions options;
         options.overwrite = true;
         suitedb::createStandinFile(path, options);
     },
     "SQLite format 3"},
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

// The writer's failure as text, or "" when it wrote.
std::string failureOf(const Writer& writer, const std::string& path)
{
    try {
        writer.write(path);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

class OutputTargets : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path()
              / ("est024-targets-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> folderNames(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
};

TEST_P(OutputTargets, DevicesAreWrittenInPlaceAndAFullOneSaysSo)
{
    EXPECT_EQ(failureOf(GetParam(), "/dev/null"), "");
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
    if (!fs::exists("/dev/full"))
        return;
    const std::string failure = failureOf(GetParam(), "/dev/full");
    EXPECT_NE(failure.find("No space left on device"), std::string::npos) << failure;
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

TEST_P(OutputTargets, AFifoPassesTheFileToItsReader)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = readFile(fifo); });
    const std::string failure = failureOf(GetParam(), fifo.string());
    reader.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(received.rfind(GetParam().magic, 0), 0u) << received.substr(0, 16);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(folderNames(dir), std::vector<std::string>{"pipe"});
}

TEST_P(OutputTargets, ALinkIsFollowedAndAPrivateFileStaysPrivate)
{
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "private") << "earlier";
    ::chmod((dir / "real" / "private").c_str(), 0600);
    fs::create_symlink("real/private", dir / "link");

    EXPECT_EQ(failureOf(GetParam(), (dir / "link").string()), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(readFile(dir / "real" / "private").rfind(GetParam().magic, 0), 0u);
    EXPECT_EQ(modeOf(dir / "real" / "private") & 07777, 0600u);
    EXPECT_EQ(folderNames(dir / "real"), std::vector<std::string>{"private"});
}

TEST_P(OutputTargets, AFolderThatCannotBeWrittenIsRefusedWithTheReason)
{
    fs::create_directories(dir / "locked");
    ::chmod(dir.c_str(), 0755);
    ::chmod((dir / "locked").c_str(), 0555);
    const std::string target = (dir / "locked" / "file").string();
    // Root writes anywhere: the writer runs as an unprivileged user in a child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const std::string failure = failureOf(GetParam(), target);
        ::_exit(failure.find("Permission denied") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, OutputTargets, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
