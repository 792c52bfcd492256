#include "platform/NotificationCenter.h"

#include "platform/linux/FreedesktopNotificationCenter.h"

#include <QDBusConnection>

NotificationCenter& NotificationCenter::current()
{
    // Kept to the very end of the process: the bus connection must not be
    // torn down among the static destructors, after the application object.
    static auto* center = new FreedesktopNotificationCenter(QDBusConnection::sessionBus());
    return *center;
}
