/*
 * Tracks whether power-profiles-daemon's ActiveProfile is power-saver, keeping the answer in an
 * atomic flag that any thread may read. The constructor subscribes to PropertiesChanged and
 * watches the service, then reads the profile with a blocking call of at most kCallTimeoutMs. Each
 * later registration reads it again asynchronously, and unregistration turns the mode off. Every
 * later change goes through `setEnabled`, which emits powerStateDidChange only when the flag
 * flips. `shared` builds a single instance lazily and never deletes it.
 */
#include "platform/linux/PowerProfilesLowPowerModeSource.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QThread>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kProfilesInterface = QStringLiteral("net.hadess.PowerProfiles");
const QString kActiveProfile = QStringLiteral("ActiveProfile");

// A Properties.Get for ActiveProfile. Its reply's first argument is the value wrapped in a
// QDBusVariant.
QDBusMessage activeProfileQuery()
{
    QDBusMessage call = QDBusMessage::createMethodCall(PowerProfilesLowPowerModeSource::serviceName,
                                                       PowerProfilesLowPowerModeSource::objectPath,
                                                       kPropertiesInterface, QStringLiteral("Get"));
    call << kProfilesInterface << kActiveProfile;
    return call;
}

} // namespace

PowerProfilesLowPowerModeSource::PowerProfilesLowPowerModeSource(QDBusConnection connection, QObject* parent)
    : LowPowerModeSource(parent)
    , m_connection(std::move(connection))
{
    // Without a bus connection the mode stays off and nothing is watched.
    if (!m_connection.isConnected())
        return;
    m_signalConnected = m_connection.connect(serviceName, objectPath, kPropertiesInterface,
                                             QStringLiteral("PropertiesChanged"), this,
                                             SLOT(onPropertiesChanged(QDBusMessage)));
    auto* watcher = new QDBusServiceWatcher(serviceName, m_connection,
                                            QDBusServiceWatcher::WatchForRegistration
                                                | QDBusServiceWatcher::WatchForUnregistration,
                                            this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &PowerProfilesLowPowerModeSource::onServiceRegistered);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &PowerProfilesLowPowerModeSource::onServiceUnregistered);

    // The setting at the moment the source is made; no signal for it.
    const QDBusMessage reply = m_connection.call(activeProfileQuery(), QDBus::Block, kCallTimeoutMs);
    // On an error or time-out the flag keeps its initial false.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
        // Stored directly rather than through `setEnabled`, so construction emits no signal.
        m_enabled.store(value.toString() == powerSaverProfile, std::memory_order_release);
    }
}

PowerProfilesLowPowerModeSource::~PowerProfilesLowPowerModeSource()
{
    if (m_signalConnected) {
        m_connection.disconnect(serviceName, objectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                                this, SLOT(onPropertiesChanged(QDBusMessage)));
    }
}

void PowerProfilesLowPowerModeSource::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // The first argument names the interface and the second holds the map of changed properties.
    // Changes to other interfaces on the same object are ignored.
    if (arguments.size() < 2 || arguments.at(0).toString() != kProfilesInterface)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    // Changes to other properties of the profiles interface leave the flag alone.
    if (changed.contains(kActiveProfile))
        applyProfile(changed.value(kActiveProfile));
}

void PowerProfilesLowPowerModeSource::onServiceRegistered()
{
    // Asynchronous here, unlike in the constructor, so a slow daemon does not hold up this
    // thread's event loop.
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(activeProfileQuery(), kCallTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error reply, a time-out included, leaves the flag as it was.
        if (!reply.isError())
            applyProfile(reply.value().variant());
        call->deleteLater();
    });
}

void PowerProfilesLowPowerModeSource::onServiceUnregistered()
{
    // Without the daemon the mode is off. The signal fires only if it was on.
    setEnabled(false);
}

void PowerProfilesLowPowerModeSource::applyProfile(const QVariant& profile)
{
    // Anything but the string "power-saver", empty or non-string values included, counts as off.
    setEnabled(profile.toString() == powerSaverProfile);
}

void PowerProfilesLowPowerModeSource::setEnabled(bool enabled)
{
    // `exchange` returns the old value, so false to true emits while true to true does not.
    if (m_enabled.exchange(enabled, std::memory_order_acq_rel) != enabled)
        emit powerStateDidChange();
}

LowPowerModeSource& LowPowerModeSource::shared()
{
    // A function-local static, initialised once even when several threads ask at the same time.
    static PowerProfilesLowPowerModeSource* instance = [] {
        auto* source = new PowerProfilesLowPowerModeSource();
        // Signals are delivered on the main thread whoever asks first.
        if (QCoreApplication* app = QCoreApplication::instance(); app && source->thread() != app->thread())
            source->moveToThread(app->thread());
        return source;
    }();
    return *instance;
}
