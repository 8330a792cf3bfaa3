#include "Target.h"

#include "files/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace files {

namespace {

constexpr int kMaxLinks = 40;

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string readLink(const std::string& path)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            throw FileError(path, "cannot follow the link", errno);
        if (static_cast<std::size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

Target resolveTarget(const std::string& path, bool dashIsStandardOutput)
{
    Target target;
    if (path.empty())
        throw FileError(path, "cannot write", ENOENT);
    target.path = path;
    if (path == "-" && dashIsStandardOutput) {
        target.kind = Target::Kind::StandardOutput;
        return target;
    }
    if (::stat(path.c_str(), &target.status) == 0) {
        if (S_ISDIR(target.status.st_mode))
            throw FileError(path, "cannot write", EISDIR);
        // A device or FIFO is opened by the name given, whatever links lead
        // to it (/dev/stdout included).
        target.kind = Target::Kind::Special;
        if (!S_ISREG(target.status.st_mode))
            return target;
        // A regular file is replaced under the name its links end at, as the
        // kernel resolves it, so that every kind of link counts.
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            struct stat named {};
            const bool same = ::stat(real, &named) == 0 && named.st_dev == target.status.st_dev
                              && named.st_ino == target.status.st_ino;
            if (same) {
                target.kind = Target::Kind::Regular;
                target.path = real;
            }
            std::free(real);
        }
        // Else no name leads to it any more (a file open through /proc):
        // written in place, as a device is.
        return target;
    }
    if (errno != ENOENT)
        throw FileError(path, "cannot write", errno);  // a loop of links among them
    // Nothing there yet: a new file where the links end, if there are any.
    for (int links = 0;; ++links) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            if (errno == ENOENT) {
                target.kind = Target::Kind::Missing;
                return target;
            }
            throw FileError(target.path, "cannot write", errno);
        }
        if (!S_ISLNK(target.status.st_mode) || links == kMaxLinks)
            throw FileError(path, "cannot write", ENOENT);  // a link into a folder that is not there
        const std::string next = readLink(target.path);
        if (next.empty())
            throw FileError(target.path, "cannot follow the link", ENOENT);
        target.path = next.front() == '/' ? next : folderOf(target.path) + next;
    }
}

} // namespace files
