// Output files against what can stand at a path: new and existing regular
// files, symbolic links, devices, FIFOs, standard output, folders, and
// failures half-way.

#include "files/InterruptCleanup.h"
#include "files/OutputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A path that cannot be opened yields empty text. On a FIFO it
// returns only when the writer closes.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the file is complete before chmod.
// The explicit mode overrides whatever the umask would have given.
void writeFile(const fs::path& path, const std::string& text, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

mode_t modeOf(const fs::path& path)
{
    // Uses lstat, so a symbolic link reports its own type, not its target's. A failed call is
    // recorded as a test failure and yields zero mode bits.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

// Runs `body` in a child process, as the unprivileged user "nobody" when
// `unprivileged`; returns its exit status, or 128 + the signal that ended it.
int inChild(const std::function<int()>& body, bool unprivileged = false)
{
    // The child leaves through _exit, so the parent's atexit handlers and buffered stdio output
    // are not run or flushed a second time.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ids are dropped only when running as root. If dropping them fails, status 99 marks it,
        // apart from any status the body returns.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        // Stays 98 when the body throws, since the catch swallows the exception.
        int status = 98;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    // Folds both kinds of ending into one number, as shells do, so a child ended by SIGINT yields
    // 128 + SIGINT.
    return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, named by process id and test name, so runs and tests
        // never share files. Leftovers of an earlier run are removed first.
        dir = fs::temp_directory_path()
              / ("est024-files-" + std::to_string(::getpid()) + "-"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0777);  // the unprivileged children write here too
        // A fixed 022 umask makes the permissions of newly created files predictable. The previous
        // mask is restored in TearDown.
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        fs::remove_all(dir);
    }

    // Every name in the folder: shows leftovers of temporary files.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Sorted because directory iteration order is unspecified.
        std::sort(names.begin(), names.end());
        return names;
    }

    static void writeAndCommit(const std::string& path, const std::string& text, OutputFile::Options options = {})
    {
        // The OutputFile is destroyed at the end of the scope, after commit.
        OutputFile out(path, options);
        out.write(text);
        out.commit();
    }

    fs::path dir;
    mode_t oldMask = 022;
};

TEST_F(OutputFileTest, ANewFileAppearsWholeWithTheUsualPermissions)
{
    const fs::path target = dir / "report.pdf";
    {
        OutputFile out(target.string());
        // A path to a regular file is replaced as a whole on commit, not written in place.
        EXPECT_TRUE(out.replacesFile());
        out.write("%PDF-");
        // Until commit the path is free and the bytes sit in a hidden file.
        EXPECT_FALSE(fs::exists(target));
        out.write("1.4");
        out.commit();
    }
    EXPECT_EQ(readFile(target), "%PDF-1.4");
    // Expects the ordinary 0644 of a new file under the 022 umask set in SetUp.
    EXPECT_EQ(modeOf(target) & 07777, 0644u);
    // Only the target remains: the hidden staging file is gone after commit.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"report.pdf"});
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsPermissionsAndOwner)
{
    const fs::path target = dir / "private.xlsx";
    writeFile(target, "old", 0600);
    // The replacement takes over the old file's 0600, not the 0644 a new file would get.
    writeAndCommit(target.string(), "new");
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(modeOf(target) & 07777, 0600u);

    // Changing ownership needs root, so the rest of this test runs only for a privileged user.
    if (::geteuid() != 0)
        return;
    // A privileged writer gives the file back to its owner.
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ::chmod(target.c_str(), 0640);
    // After the chown and chmod, the replacement must keep owner, group and 0640.
    writeAndCommit(target.string(), "newer");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(OutputFileTest, WithoutCommitTheOldFileStaysAndNothingIsLeftBehind)
{
    const fs::path target = dir / "kept.db";
    writeFile(target, "old", 0644);
    {
        // Destroyed without commit, so the staged bytes are dropped and the old content stays.
        OutputFile out(target.string());
        out.write("half of a new file");
    }
    EXPECT_EQ(readFile(target), "old");
    {
        // Only asking for the staging name, with no commit, must still leave nothing behind.
        OutputFile out((dir / "never.db").string());
        (void)out.stagingFile();
    }
    EXPECT_EQ(folderNames(), std::vector<std::string>{"kept.db"});
}

TEST_F(OutputFileTest, ASymbolicLinkIsFollowedAndStaysALink)
{
    fs::create_directories(dir / "real");
    writeFile(dir / "real" / "target.pdf", "old", 0600);
    // A relative link resolves against the link's own folder, not the working directory.
    fs::create_symlink("real/target.pdf", dir / "link.pdf");          // relative, to a file
    fs::create_symlink(dir / "link.pdf", dir / "link-to-link.pdf");   // a chain
    fs::create_symlink("real/new.pdf", dir / "dangling.pdf");         // to a file still to come

    // Writing through the chain replaces the final target, keeps both links as links and keeps the
    // target's 0600.
    writeAndCommit((dir / "link-to-link.pdf").string(), "through two links");
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-link.pdf"));
    EXPECT_EQ(readFile(dir / "real" / "target.pdf"), "through two links");
    EXPECT_EQ(modeOf(dir / "real" / "target.pdf") & 07777, 0600u);

    // A dangling link makes the new file appear where the link points.
    writeAndCommit((dir / "dangling.pdf").string(), "created at the link's end");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.pdf"));
    EXPECT_EQ(readFile(dir / "real" / "new.pdf"), "created at the link's end");

    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    // The constructor itself must refuse a loop, with ELOOP as the system error.
    try {
        OutputFile out((dir / "loop-a").string());
        FAIL() << "a link loop was accepted";
    } catch (const FileError& e) {
        EXPECT_EQ(e.osError(), ELOOP);
    }
}

TEST_F(OutputFileTest, DevicesAreWrittenInPlaceAndNeverReplaced)
{
    // Character devices are written in place. This covers direct writes and a staging file filled
    // by a separate stream and delivered on commit. The device must stay a device either way.
    for (const std::string device : {"/dev/null", "/dev/zero"}) {
        writeAndCommit(device, "bytes for a device");
        EXPECT_TRUE(S_ISCHR(modeOf(device))) << device;
        OutputFile staged(device);
        EXPECT_FALSE(staged.replacesFile());
        std::ofstream(staged.stagingFile()) << "through a staging file";
        staged.commit();
        EXPECT_TRUE(S_ISCHR(modeOf(device))) << device;
    }
    // Where /dev/full does not exist, the error case is skipped.
    if (!fs::exists("/dev/full"))
        return;
    // Every write to /dev/full fails with ENOSPC. The error must carry the errno, the system's
    // text, and the path together with that text in its message.
    try {
        writeAndCommit("/dev/full", "no room");
        FAIL() << "/dev/full took the bytes";
    } catch (const FileError& e) {
        EXPECT_EQ(e.osError(), ENOSPC);
        EXPECT_EQ(e.reason(), "No space left on device");
        EXPECT_NE(std::string(e.what()).find("/dev/full: No space left on device"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/full")));
}

TEST_F(OutputFileTest, AFifoIsWrittenToItsReader)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // One pass writes through the object; the other fills the file named by the staging name and
    // lets commit deliver it.
    for (bool staged : {false, true}) {
        std::string received;
        // The reader starts first because opening a FIFO for writing blocks until a reader has it
        // open.
        std::thread reader([&] { received = readFile(fifo); });
        {
            OutputFile out(fifo.string());
            EXPECT_FALSE(out.replacesFile());
            if (staged) {
                std::ofstream(out.stagingFile()) << "staged bytes";
            } else {
                out.write("streamed ");
                out.write("bytes");
            }
            out.commit();
        }
        // Joined before checking, so received holds everything up to the writer's close.
        reader.join();
        EXPECT_EQ(received, staged ? "staged bytes" : "streamed bytes");
        EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    }
    // No staging file is left beside the FIFO after either pass.
    EXPECT_EQ(folderNames(), std::vector<std::string>{"pipe"});
}

TEST_F(OutputFileTest, DashIsStandardOutputOnlyWhereTheWriterSaysSo)
{
    const fs::path captured = dir / "stdout";
    // Runs in a child because dup2 redirects standard output into the capture file, which would
    // otherwise change the test process's own output.
    const int status = inChild([&] {
        const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDOUT_FILENO);
        // Only with dashIsStandardOutput set is "-" standard output. It is then neither replaced
        // nor staged.
        OutputFile out("-", OutputFile::Options{.dashIsStandardOutput = true});
        if (!out.isStandardOutput() || out.replacesFile())
            return 1;
        out.write("to standard output");
        out.commit();
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(captured), "to standard output");

    // A window's file name "-" is a file of that name.
    EXPECT_EQ(inChild([&] {
                  // Without the option, "-" is a relative file name. The child changes folder so
                  // the file lands in dir without moving the test process's working directory.
                  if (::chdir(dir.c_str()) != 0)
                      return 1;
                  writeAndCommit("-", "a file called dash");
                  return 0;
              }),
              0);
    EXPECT_EQ(readFile(dir / "-"), "a file called dash");
}

// Names under /proc lead to open files whose links name no path: a pipe
// (/dev/stdout), a file since deleted. Each is written where it is.
TEST_F(OutputFileTest, NamesOfOpenFilesAreWrittenInPlace)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The child's standard output is the pipe, so the bytes written to /dev/stdout must arrive in
    // the pipe rather than replace anything.
    const int piped = inChild([&] {
        ::close(ends[0]);
        ::dup2(ends[1], STDOUT_FILENO);
        writeAndCommit("/dev/stdout", "through /dev/stdout");
        return 0;
    });
    ::close(ends[1]);
    char buffer[64] = {};
    // The parent closed its write end, so the read cannot wait on a writer that no longer exists
    // once the child has exited.
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer - 1);
    ::close(ends[0]);
    EXPECT_EQ(piped, 0);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "through /dev/stdout");


    const fs::path deleted = dir / "deleted.pdf";
    writeFile(deleted, "an old and longer content", 0644);
    // The open descriptor keeps the deleted file alive, reachable only through /proc/self/fd.
    const int kept = ::open(deleted.c_str(), O_RDONLY);
    ASSERT_GE(kept, 0);
    fs::remove(deleted);
    // Writing through the descriptor's link must overwrite the deleted file from its start.
    // Reading back only "new" shows the longer old content was cut off, and nothing new appears in
    // the folder.
    writeAndCommit("/proc/self/fd/" + std::to_string(kept), "new");
    char back[64] = {};
    const ssize_t read = ::pread(kept, back, sizeof back - 1, 0);
    ::close(kept);
    EXPECT_EQ(std::string(back, read > 0 ? static_cast<std::size_t>(read) : 0), "new");
    EXPECT_TRUE(folderNames().empty());
}

TEST_F(OutputFileTest, PathsThatCannotBeWrittenAreRefusedWithTheSystemsReason)
{
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    writeFile(dir / "read-only.pdf", "keep me", 0444);

    struct Case {
        fs::path path;
        int error;
        bool unprivileged;  // root may write anywhere: these run as nobody
    };
    // EISDIR for a folder, ENOENT for a missing parent folder or an empty path, EACCES for an
    // unwritable folder or file.
    for (const Case& c : {Case{dir / "folder", EISDIR, false}, Case{dir / "no-such" / "a.pdf", ENOENT, false},
                          Case{dir / "locked" / "a.pdf", EACCES, true}, Case{dir / "read-only.pdf", EACCES, true},
                          Case{"", ENOENT, false}}) {
        // Each case runs in a child so the unprivileged ones can drop to uid 65534. Status 1 means
        // the write was accepted and 2 means a wrong error.
        const int status = inChild(
            [&] {
                try {
                    writeAndCommit(c.path.string(), "x");
                    return 1;
                } catch (const FileError& e) {
                    // The reason text must equal the system's text for that errno, not only the
                    // number.
                    return e.osError() == c.error && e.reason() == systemReason(c.error) ? 0 : 2;
                }
            },
            c.unprivileged);
        EXPECT_EQ(status, 0) << c.path;
    }
    // The refusals must leave the read-only file untouched and no staging file in the locked
    // folder.
    EXPECT_EQ(readFile(dir / "read-only.pdf"), "keep me");
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
}

TEST_F(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const fs::path target = dir / "big.pdf";
    writeFile(target, "old", 0644);
    // A file-size limit fails the write as a full disk would, with its own reason.
    const int status = inChild([&] {
        // Going past RLIMIT_FSIZE sends SIGXFSZ, which would end the child. Ignoring it makes the
        // write fail with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // The 4096-byte limit is half of the 8192 bytes written, so the failure comes during write
        // or commit.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            OutputFile out(target.string());
            out.write(std::string(8192, 'x'));
            out.commit();
            return 1;
        } catch (const FileError& e) {
            return e.osError() == EFBIG ? 0 : 2;
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"big.pdf"});
}

TEST_F(OutputFileTest, AnInterruptedCommandLeavesNoTemporaryFile)
{
    const fs::path target = dir / "interrupted.pdf";
    writeFile(target, "old", 0644);
    const int status = inChild([&] {
        // Installs the SIGINT cleanup before any staging file exists. Both the staging file beside
        // the target and the device's private staging file elsewhere must be removed.
        removeTemporaryFilesOnInterrupt();
        OutputFile beside(target.string());
        beside.write("half");
        OutputFile device("/dev/null");
        (void)device.stagingFile();  // a private file elsewhere, removed too
        // The device's staging name is saved to a file because the child's memory is gone once the
        // signal ends it.
        std::ofstream(dir / "staging-name") << device.stagingFile();
        std::raise(SIGINT);
        return 1;
    });
    // The signal must still end the child after cleanup, giving 128 + SIGINT rather than the
    // body's 1.
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_EQ(readFile(target), "old");
    const std::string staging = readFile(dir / "staging-name");
    EXPECT_FALSE(staging.empty());
    EXPECT_FALSE(fs::exists(staging)) << staging;
    // The saved name is removed so that only the target is left to compare.
    fs::remove(dir / "staging-name");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"interrupted.pdf"});
}

} // namespace
} // namespace files
