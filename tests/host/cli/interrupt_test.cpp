// The built tool as a user runs it from a shell: output files on devices and
// standard output, nothing but its own lines on standard error, and an
// interruption (Ctrl+C) at any moment that leaves no partial or temporary
// file behind and ends the tool as the signal would.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The tool started with its standard output and error in files, without a
// runtime folder (as from cron or su), in the C locale.
class Tool {
public:
    // The files are opened before the fork so the child inherits them; O_CLOEXEC closes the
    // original descriptors at exec, while the copies dup2 makes on 1 and 2 do not carry the flag,
    // so the tool keeps only its standard output and error.
    Tool(const std::vector<std::string>& args, const fs::path& outFile, const fs::path& errFile)
    {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        pid_ = ::fork();
        // Only the child changes its environment; if execv fails, _exit ends it with status 127
        // without running the test program's exit handlers.
        if (pid_ == 0) {
            ::unsetenv("XDG_RUNTIME_DIR");
            ::unsetenv("QT_QPA_PLATFORM");
            ::setenv("LC_ALL", "C", 1);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(EST024_TOOL_PATH)};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(EST024_TOOL_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
    }
    // The status as a shell reports it: 128 + the signal for a killed tool.
    int wait()
    {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        // A killed tool reports as a shell would: SIGINT (2) gives 130.
        return WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    }
    bool running() const
    {
        siginfo_t info{};
        // WNOHANG returns at once with si_pid 0 while the child still runs, and WNOWAIT leaves it
        // unreaped so wait() can still collect its status.
        return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    void interrupt() { ::kill(pid_, SIGINT); }

private:
    pid_t pid_ = -1;
};

class ToolRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path()
              / ("est024-run-" + std::to_string(::getpid()) + "-"
                 + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The work folder holds only the tool's outputs, so workFiles lists just what the tool
        // wrote; out and err lie beside it.
        fs::create_directories(dir / "work");
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::vector<std::string>& args)
    {
        Tool tool(args, dir / "out", dir / "err");
        return tool.wait();
    }
    std::string out() const { return readFile(dir / "out"); }
    std::string err() const { return readFile(dir / "err"); }
    // Names sorted so they compare with a fixed vector.
    std::vector<std::string> workFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "work"))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Built once per test; later calls reuse the file, so days only counts on the first call.
    std::string demo(int days)
    {
        const std::string db = (dir / "demo.db").string();
        if (!fs::exists(db)) {
            EXPECT_EQ(run({"demo-db", db, "--days", std::to_string(days), "--heads-per-day", "20"}), 0) << err();
        }
        return db;
    }

    fs::path dir;
};

TEST_F(ToolRun, APdfGoesToDevicesAndStandardOutputAndTheToolSaysNothingElse)
{
    const std::string db = demo(3);
    const std::vector<std::string> request{"pdf", "--db", db, "--from", "2026-11-02", "--to", "2026-11-03", "--base",
                                           "2026-11-04", "--consumo", "2026-11-04", "--lang", "pt_BR"};
    auto with = [&](const std::string& output) {
        std::vector<std::string> args = request;
        args.push_back("-o");
        args.push_back(output);
        return args;
    };
    EXPECT_EQ(run(with((dir / "work" / "EST024.pdf").string())), 0) << err();
    EXPECT_EQ(err(), "");  // no platform warning, no runtime folder complaint
    EXPECT_NE(out().find("written to"), std::string::npos) << out();
    EXPECT_EQ(readFile(dir / "work" / "EST024.pdf").rfind("%PDF-", 0), 0u);

    // /dev/null must still be a character device afterwards: the tool wrote into it rather than
    // replacing it with a file.
    EXPECT_EQ(run(with("/dev/null")), 0) << err();
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // With "-" the PDF goes to standard output, and the "written to" note moves to standard error
    // so standard output holds only PDF bytes.
    EXPECT_EQ(run(with("-")), 0) << err();
    EXPECT_EQ(out().rfind("%PDF-", 0), 0u);
    EXPECT_NE(err().find("written to -"), std::string::npos) << err();

    // Every write to /dev/full fails with no space left, which must give status 1 and the system's
    // message.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(run(with("/dev/full")), 1);
        EXPECT_NE(err().find("No space left on device"), std::string::npos) << err();
    }
    EXPECT_EQ(workFiles(), std::vector<std::string>{"EST024.pdf"});
}

// Interrupted at any moment, the PDF is either complete or absent, and no
// temporary file remains.
TEST_F(ToolRun, AnInterruptedPdfLeavesNoPartialFile)
{
    // Ten days make the run long enough for the interruptions to land while the file is being
    // written.
    const std::string db = demo(10);
    const fs::path pdf = dir / "work" / "EST024.pdf";
    int interrupted = 0;
    // Delays from 0 to 3000 ms in steps of 150 ms, at most 21 runs, stopping after three
    // interrupted ones.
    for (int delayMs = 0; delayMs <= 3000 && interrupted < 3; delayMs += 150) {
        fs::remove(pdf);
        Tool tool({"pdf", "--db", db, "--from", "2026-11-02", "--to", "2026-11-11", "--base", "2026-11-11",
                   "--consumo", "2026-11-11", "-o", pdf.string()},
                  dir / "out", dir / "err");
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        tool.interrupt();
        const int status = tool.wait();
        if (status == 128 + SIGINT) {
            ++interrupted;
            EXPECT_FALSE(fs::exists(pdf)) << "after " << delayMs << " ms";
        } else {
            EXPECT_EQ(status, 0) << err();
            const std::string bytes = readFile(pdf);
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
            // %%EOF must lie in the last 16 bytes, searched from 0 for a shorter file.
            EXPECT_NE(bytes.find("%%EOF", bytes.size() > 16 ? bytes.size() - 16 : 0), std::string::npos);
        }
        // Standard error stays empty even after an interruption.
        EXPECT_EQ(err(), "") << "after " << delayMs << " ms";
        for (const std::string& name : workFiles())
            EXPECT_EQ(name, "EST024.pdf") << "left behind after " << delayMs << " ms";
    }
    // At least one run must have been caught by the signal, or the check on partial files proved
    // nothing.
    EXPECT_GT(interrupted, 0);
}

TEST_F(ToolRun, AnInterruptedDemoDatabaseLeavesNoTemporaryFile)
{
    const fs::path db = dir / "work" / "plant.db";
    // A large plant, so the build lasts long enough to be interrupted partway.
    Tool tool({"demo-db", db.string(), "--days", "400", "--heads-per-day", "200"}, dir / "out", dir / "err");
    // Interrupted while the database is being built: its temporary file exists.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Polls every 5 ms until a file appears, the tool ends or 60 seconds pass.
    while (workFiles().empty() && tool.running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(workFiles().empty()) << "the tool never started writing";
    tool.interrupt();
    EXPECT_EQ(tool.wait(), 128 + SIGINT);
    // After the interruption the work folder is empty: neither the database nor its temporary file
    // remains.
    EXPECT_EQ(workFiles(), std::vector<std::string>{});
    EXPECT_EQ(err(), "");
}

} // namespace
