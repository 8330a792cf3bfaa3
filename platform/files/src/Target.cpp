#include "Target.h"

#include "files/FileError.h"

#include <cerrno>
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
    if (path == "-" && dashIsStandardOutput) {
        target.kind = Target::Kind::StandardOutput;
        target.path = path;
        return target;
    }
    target.path = path;
    for (int links = 0;; ++links) {
        if (::lstat(target.path.c_str(), &target.status) != 0) {
            if (errno == ENOENT) {
                target.kind = Target::Kind::Missing;
                return target;
            }
            throw FileError(target.path, "cannot write", errno);
        }
        if (!S_ISLNK(target.status.st_mode))
            break;
        if (links == kMaxLinks)
            throw FileError(path, "cannot write", ELOOP);
        const std::string next = readLink(target.path);
        if (next.empty())
            throw FileError(target.path, "cannot follow the link", ENOENT);
        target.path = next.front() == '/' ? next : folderOf(target.path) + next;
    }
    if (S_ISDIR(target.status.st_mode))
        throw FileError(target.path, "cannot write", EISDIR);
    target.kind = S_ISREG(target.status.st_mode) ? Target::Kind::Regular : Target::Kind::Special;
    return target;
}

} // namespace files
