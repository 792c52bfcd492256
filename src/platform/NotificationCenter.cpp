#include "platform/NotificationCenter.h"

#include "platform/linux/FreedesktopNotificationCenter.h"

#include <QDBusConnection>

NotificationCenter& NotificationCenter::current()
{
    static FreedesktopNotificationCenter center(QDBusConnection::sessionBus());
    return center;
}
