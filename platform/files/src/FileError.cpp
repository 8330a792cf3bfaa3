#include "files/FileError.h"

#include <cstring>

namespace files {

std::string systemReason(int osError)
{
    char buffer[256];
    // The GNU strerror_r: returns the text, which may or may not be in buffer.
    return ::strerror_r(osError, buffer, sizeof buffer);
}

FileError::FileError(std::string path, std::string_view doing, int osError)
    : std::runtime_error(std::string(doing) + " " + path + ": " + systemReason(osError)),
      path_(std::move(path)),
      osError_(osError)
{
}

std::string FileError::reason() const
{
    return systemReason(osError_);
}

} // namespace files
