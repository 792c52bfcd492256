/*
 * Hands out the process-wide battery services: a replacement when one is installed, else one
 * system-bus reader rooted at "/", made on first use.
 */
#include "platform/HidBatteryServices.h"

#include "platform/linux/LinuxHidBatteryServices.h"

#include <QDBusConnection>
#include <atomic>

namespace {
std::atomic<HidBatteryServices*> g_installed { nullptr };
}

HidBatteryServices& HidBatteryServices::shared()
{
    // The acquire load pairs with the release store in setShared, so a reader sees the installed
    // object fully built.
    if (HidBatteryServices* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static LinuxHidBatteryServices system(QStringLiteral("/"), QDBusConnection::systemBus());
    return system;
}

void HidBatteryServices::setShared(HidBatteryServices* services)
{
    g_installed.store(services, std::memory_order_release);
}
