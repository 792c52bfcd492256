/*
 * Returns the profiler installed by setShared when there is one, and otherwise a Linux profiler
 * built once, on the first call that finds none installed.
 */
#include "platform/SystemProfiler.h"

#include "platform/linux/LinuxSystemProfiler.h"

#include <atomic>

namespace {
std::atomic<SystemProfiler*> g_installed { nullptr };
}

SystemProfiler& SystemProfiler::shared()
{
    if (SystemProfiler* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static LinuxSystemProfiler system;
    return system;
}

void SystemProfiler::setShared(SystemProfiler* profiler)
{
    g_installed.store(profiler, std::memory_order_release);
}
