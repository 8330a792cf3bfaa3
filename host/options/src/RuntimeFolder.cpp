#include "hostoptions/RuntimeFolder.h"

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace hostoptions {

RuntimeFolder::RuntimeFolder()
{
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given)
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/est024-runtime-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return;  // then Qt picks its own, and says so
    ::chmod(pattern.c_str(), 0700);  // mkdtemp's mode; Qt insists on it
    folder_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
}

RuntimeFolder::~RuntimeFolder()
{
    if (folder_.empty())
        return;
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);  // sockets a platform left there
}

} // namespace hostoptions
