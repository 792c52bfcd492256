/*
 * Hands out the process-wide signaller: an installed one when set, else a system signaller made on
 * first use; the acquire load pairs with the release store.
 */
#include "platform/ProcessSignaller.h"

#include "platform/linux/LinuxProcessSignaller.h"

#include <atomic>

namespace {
std::atomic<ProcessSignaller*> g_installed { nullptr };
}

ProcessSignaller& ProcessSignaller::shared()
{
    if (ProcessSignaller* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static LinuxProcessSignaller system;
    return system;
}

void ProcessSignaller::setShared(ProcessSignaller* signaller)
{
    g_installed.store(signaller, std::memory_order_release);
}
