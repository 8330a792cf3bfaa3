#include "files/OutputFile.h"

#include "files/InterruptCleanup.h"

#include "Target.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file from a mkstemp pattern, readable by its owner only until commit()
// gives it its final permissions.
std::string createUnique(std::string pattern, const std::string& forPath, std::string_view doing)
{
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throw FileError(forPath, doing, errno);
    ::close(fd);
    return name.data();
}

void writeAll(int fd, std::string_view bytes, const std::string& path)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, "cannot write", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The process's file-creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// So that the rename itself survives a power cut; a folder that cannot be
// synced (some network file systems) is not an error of the write.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file that is removed unless released, also when the command is
// interrupted.
struct TemporaryName {
    std::string path;
    int slot = -1;

    void take(std::string name)
    {
        path = std::move(name);
        slot = registerTemporary(path.c_str());
    }
    void release()
    {
        unregisterTemporary(slot);
        slot = -1;
        path.clear();
    }
    void remove()
    {
        if (!path.empty())
            ::unlink(path.c_str());
        release();
    }
};

} // namespace

struct OutputFile::State {
    std::string path;
    Target target;
    int fd = -1;
    TemporaryName beside;   // the new file beside a regular target
    TemporaryName staging;  // a private file for a writer that needs a name
    bool committed = false;

    void closeDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

OutputFile::OutputFile(const std::string& path, Options options) : state_(std::make_unique<State>())
{
    State& s = *state_;
    s.path = path;
    s.target = resolveTarget(path, options.dashIsStandardOutput);
    switch (s.target.kind) {
    case Target::Kind::Regular:
        // A file its owner made read-only is not silently replaced.
        if (::faccessat(AT_FDCWD, s.target.path.c_str(), W_OK, AT_EACCESS) != 0)
            throw FileError(s.target.path, "cannot write", errno);
        [[fallthrough]];
    case Target::Kind::Missing: {
        const std::string& target = s.target.path;
        s.beside.take(createUnique(folderOf(target) + "/." + nameOf(target) + ".XXXXXX", target,
                                   "cannot create a temporary file for"));
        s.fd = ::open(s.beside.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (s.fd < 0) {
            const int error = errno;
            s.beside.remove();
            throw FileError(target, "cannot write", error);
        }
        break;
    }
    case Target::Kind::Special: {
        // A regular file written in place (one only /proc still names) must
        // not keep the tail of its old, longer content.
        const int truncate = S_ISREG(s.target.status.st_mode) ? O_TRUNC : 0;
        s.fd = ::open(s.target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | truncate);
        if (s.fd < 0)
            throw FileError(s.target.path, "cannot write", errno);
        break;
    }
    case Target::Kind::StandardOutput:
        s.fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (s.fd < 0)
            throw FileError("standard output", "cannot write", errno);
        break;
    }
}

OutputFile::~OutputFile()
{
    state_->closeDescriptor();
    state_->beside.remove();
    state_->staging.remove();
}

const std::string& OutputFile::path() const
{
    return state_->path;
}

const std::string& OutputFile::targetPath() const
{
    return state_->target.path;
}

bool OutputFile::replacesFile() const
{
    const auto kind = state_->target.kind;
    return kind == Target::Kind::Regular || kind == Target::Kind::Missing;
}

bool OutputFile::isStandardOutput() const
{
    return state_->target.kind == Target::Kind::StandardOutput;
}

int OutputFile::descriptor() const
{
    return state_->fd;
}

void OutputFile::write(std::string_view bytes)
{
    writeAll(state_->fd, bytes, state_->target.path);
}

const std::string& OutputFile::stagingFile()
{
    State& s = *state_;
    if (replacesFile())
        return s.beside.path;
    if (s.staging.path.empty()) {
        const char* folder = std::getenv("TMPDIR");
        const std::string base = folder && *folder ? folder : "/tmp";
        s.staging.take(createUnique(base + "/est024-XXXXXX", s.target.path, "cannot create a temporary file for"));
    }
    return s.staging.path;
}

namespace {

void copyInto(int fd, const std::string& from, const std::string& target)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw FileError(from, "cannot read", errno);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            throw FileError(from, "cannot read", error);
        }
        if (n == 0)
            break;
        try {
            writeAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(n)), target);
        } catch (...) {
            ::close(in);
            throw;
        }
    }
    ::close(in);
}

} // namespace

void OutputFile::commit()
{
    State& s = *state_;
    if (s.committed)
        return;
    const std::string& target = s.target.path;
    if (replacesFile()) {
        if (::fsync(s.fd) != 0)
            throw FileError(target, "cannot write", errno);
        if (s.target.kind == Target::Kind::Regular) {
            // Owner first: changing it may clear the set-id bits that the
            // mode then puts back. Only a privileged process may give a file
            // away; anyone else keeps their own.
            const struct stat& old = s.target.status;
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                (void)::fchown(s.fd, old.st_uid, old.st_gid);
            if (::fchmod(s.fd, old.st_mode & 07777) != 0 && errno != EPERM)
                throw FileError(target, "cannot set the permissions of", errno);
        } else if (::fchmod(s.fd, 0666 & ~currentUmask()) != 0) {
            throw FileError(target, "cannot set the permissions of", errno);
        }
        const int fd = s.fd;
        s.fd = -1;
        if (::close(fd) != 0)
            throw FileError(target, "cannot write", errno);
        if (::rename(s.beside.path.c_str(), target.c_str()) != 0)
            throw FileError(target, "cannot write", errno);
        s.beside.release();
        syncFolder(folderOf(target));
    } else {
        if (!s.staging.path.empty())
            copyInto(s.fd, s.staging.path, target);
        const int fd = s.fd;
        s.fd = -1;
        // A device or FIFO reports a late write error here, if at all.
        if (::close(fd) != 0 && errno != EINTR)
            throw FileError(s.target.kind == Target::Kind::StandardOutput ? std::string("standard output") : target,
                            "cannot write", errno);
        s.staging.remove();
    }
    s.committed = true;
}

} // namespace files
