#pragma once
// One output file, written the way a careful Unix tool writes it. Every
// writer of the project (PDF files, workbooks, stand-in database files) goes
// through this class, so they all treat a path the same way:
//
// - A regular file, new or existing, is written to a temporary file in the
//   same folder and renamed over the path by commit(): readers see the old
//   file or the complete new one, never half a file, and a failure leaves the
//   old file as it was. A replaced file keeps its permission bits, and its
//   owner and group where the process may set them.
// - A path that is not a regular file (a device such as /dev/null, a FIFO,
//   and "-" for standard output where the writer allows it) is written in
//   place and never replaced.
// - A symbolic link is followed to the file it names, existing or not; the
//   link itself stays. A name under /proc for an open file (/dev/stdout)
//   is written in place: its link names no path a file could be renamed to.
// - A folder, or a link that never ends, is refused.
//
// Without commit() (an error, an exception, an interrupted command; see
// InterruptCleanup.h) the temporary file is removed and the path is left as
// it was. Every failure is a FileError carrying the operating system's reason.

#include "files/FileError.h"

#include <memory>
#include <string>
#include <string_view>

namespace files {

class OutputFile {
public:
    struct Options {
        // Whether "-" names standard output (a command-line tool) or a file
        // called "-" (a window's file name).
        bool dashIsStandardOutput = false;
    };

    OutputFile(const std::string& path, Options options);
    explicit OutputFile(const std::string& path) : OutputFile(path, Options{}) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The path as given.
    const std::string& path() const;
    // The file written or replaced: the path with its symbolic links followed.
    const std::string& targetPath() const;
    // True when commit() renames a finished file over the path (a regular
    // file, new or existing); false when the bytes go to the path itself.
    bool replacesFile() const;
    // True for "-" read as standard output.
    bool isStandardOutput() const;

    // Writes all of `bytes`, in order, to where they belong.
    void write(std::string_view bytes);
    // The descriptor write() uses, for writers that stream through one.
    int descriptor() const;

    // For a writer that wants a file name rather than a descriptor (SQLite,
    // the workbook library): a file it may open, fill and close before
    // commit(). Beside a regular target this is the temporary file itself;
    // for a device, a FIFO or standard output it is a private file in the
    // temporary folder ($TMPDIR, else /tmp) whose bytes commit() copies to
    // the target. Do not mix with write().
    const std::string& stagingFile();

    // Makes the written bytes the file at the path: flushed to disk and
    // renamed into place, or flushed to the device, FIFO or standard output.
    void commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace files
