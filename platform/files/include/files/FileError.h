#pragma once
// A file that could not be written, with the operating system's reason, so
// that a message can say "No space left on device" rather than a guess.

#include <stdexcept>
#include <string>
#include <string_view>

namespace files {

class FileError : public std::runtime_error {
public:
    // `doing` says what failed ("cannot write", "cannot create a temporary
    // file for"); `osError` is the errno value, 0 when there is none.
    FileError(std::string path, std::string_view doing, int osError);

    const std::string& path() const { return path_; }
    int osError() const { return osError_; }
    // The operating system's text for osError ("Permission denied").
    std::string reason() const;

private:
    std::string path_;
    int osError_;
};

// The operating system's text for an errno value.
std::string systemReason(int osError);

} // namespace files
