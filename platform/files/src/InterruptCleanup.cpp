#include "files/InterruptCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace files {

namespace {

// Fixed storage: the signal handler may neither allocate nor lock. A slot's
// path is complete before its flag says so, and the flag is cleared before
// the path is reused.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<bool> live{false};
    char path[PATH_MAX];
};
std::array<Slot, 32> slots;

void removeAndResignal(int signal)
{
    for (Slot& slot : slots)
        if (slot.live.load(std::memory_order_acquire))
            ::unlink(slot.path);
    // Blocked while this handler runs: delivered with the default action as
    // soon as it returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void removeTemporaryFilesOnInterrupt()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;  // nohup and background jobs ignore some of them on purpose
        struct sigaction action {};
        action.sa_handler = removeAndResignal;
        sigemptyset(&action.sa_mask);
        for (int other : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(const char* path)
{
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool expected = false;
        if (!slots[i].claimed.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slots[i].path, path, length + 1);
        slots[i].live.store(true, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void unregisterTemporary(int slot)
{
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return;
    slots[static_cast<std::size_t>(slot)].live.store(false, std::memory_order_release);
    slots[static_cast<std::size_t>(slot)].claimed.store(false, std::memory_order_release);
}

} // namespace files
