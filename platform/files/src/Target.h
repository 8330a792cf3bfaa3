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
    std::string path;        // a regular file: its name with the links followed;
                             // a new one: where the links end; else as given
    struct stat status {};   // of that file (Regular, Special)
};

// What stands at the path once its symbolic links are followed, existing or
// not. Throws FileError for a folder, a loop of links, or a path that cannot
// be looked at.
Target resolveTarget(const std::string& path, bool dashIsStandardOutput);

} // namespace files
