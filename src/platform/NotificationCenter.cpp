#include "platform/NotificationCenter.h"

#include "platform/linux/FreedesktopNotificationCenter.h"

#include <QDBusConnection>

namespace {

bool g_withoutDisplay = false;

class AbsentNotificationCenter final : public NotificationCenter {
public:
    void requestAuthorization(AuthorizationCompletion) override {}
    void add(const Request&, AddCompletion) override {}
    void removeAllPendingNotificationRequests() override {}
};

} // namespace

void NotificationCenter::runWithoutDisplay()
{
    g_withoutDisplay = true;
}

NotificationCenter& NotificationCenter::current()
{
    if (g_withoutDisplay) {
        static AbsentNotificationCenter absent;
        return absent;
    }
    // Kept to the very end of the process: the bus connection must not be
    // torn down among the static destructors, after the application object.
    static auto* center = new FreedesktopNotificationCenter(QDBusConnection::sessionBus());
    return *center;
}
