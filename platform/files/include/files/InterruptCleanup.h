#pragma once
// A command interrupted (Ctrl+C, kill, a closed terminal) must not leave its
// unfinished temporary files behind. Output files register their temporary
// files here while they exist; a program that wants them removed on
// interruption calls removeTemporaryFilesOnInterrupt() once at start-up. A
// library loaded into someone else's process (the module) never does: the
// host's signals are the host's business.

namespace files {

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove every
// registered temporary file and then let the signal end the process as it
// would have (so a shell sees status 128 + the signal's number, 130 for
// Ctrl+C). Signals the process ignores stay ignored.
void removeTemporaryFilesOnInterrupt();

// The registry, for OutputFile. registerTemporary returns a slot to pass to
// unregisterTemporary, or -1 when the registry is full or the path too long
// (the file is then only removed on a normal exit from its scope).
int registerTemporary(const char* path);
void unregisterTemporary(int slot);

} // namespace files
