#pragma once
// What stands at an output path once symbolic links are followed.

#include <string>

#include <sys/stat.h>

namespace files {

struct Target {
    enum class Kind {
        Missing,         // nothing yet: a new regular file
        Regular,         // an existing regular file: replaced whole
        Special,         // a device, a FIFO or a socket: written in place
        StandardOutput,  // "-" where the writer allows it
    };
    Kind kind = Kind::Missing;
    std::string path;        // the file written or replaced, links followed
    struct stat status {};   // of that file (Regular, Special)
};

// Follows symbolic links (at most 40, as the kernel does) to the file they
// end at, existing or not. Throws FileError for a folder, a loop, or a path
// that cannot be looked at.
Target resolveTarget(const std::string& path, bool dashIsStandardOutput);

} // namespace files
