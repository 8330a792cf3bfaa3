#pragma once
// Qt's platforms want a private runtime folder (XDG_RUNTIME_DIR) and warn on
// standard error without one. A process started without it (a cron job, a
// container, su, a test) gets a folder of its own for as long as this object
// lives, made before the Qt application object and removed afterwards. A
// process that has one keeps it.

#include <string>

namespace hostoptions {

class RuntimeFolder {
public:
    RuntimeFolder();
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    std::string folder_;  // empty when the process had one
};

} // namespace hostoptions
