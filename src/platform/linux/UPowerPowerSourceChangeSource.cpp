/*
 * Reports power-source changes through one callback, drawn from two sources that take turns. While
 * UPower's PropertiesChanged match is connected and the service is known to own its name, the poll
 * timer is stopped and the signal alone drives notify. Otherwise the timer compares the online
 * files of the external supplies with their last values. The service watcher restarts the poll
 * when UPower leaves the bus and stops it when UPower returns, and start asks the bus once,
 * asynchronously, whether UPower is there already.
 */
#include "platform/linux/UPowerPowerSourceChangeSource.h"

#include "platform/linux/KernelFile.h"
#include "platform/linux/SysfsPowerSourceInfoSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kDaemonInterface = QStringLiteral("org.freedesktop.UPower");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString kDaemonPath = QStringLiteral("/org/freedesktop/UPower");
const QString kLinePowerPathPrefix = QStringLiteral("/org/freedesktop/UPower/devices/line_power");
constexpr int kNameQueryTimeoutMs = 2000;

} // namespace

UPowerPowerSourceChangeSource::UPowerPowerSourceChangeSource(QDBusConnection connection, QString root,
                                                             int pollIntervalMs)
    : m_connection(std::move(connection))
    , m_root(std::move(root))
    , m_supplies(m_root)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &UPowerPowerSourceChangeSource::pollOnlineFiles);
}

// Only a match that was made is removed, and it is removed with the same arguments it was added
// with.
UPowerPowerSourceChangeSource::~UPowerPowerSourceChangeSource()
{
    if (m_signalConnected) {
        m_connection.disconnect(serviceName, QString(), kPropertiesInterface, QStringLiteral("PropertiesChanged"),
                                this, SLOT(onPropertiesChanged(QDBusMessage)));
    }
}

// Polling starts before anything else, so a disconnected bus still leaves the fallback running;
// start then returns with the poll alone.
void UPowerPowerSourceChangeSource::start(std::function<void()> onChange)
{
    m_onChange = std::move(onChange);
    // Poll until UPower is known to be on the bus.
    startPolling();
    if (!m_connection.isConnected())
        return;

    // An empty path matches every object of the service; only the service's
    // owner can send these signals.
    m_signalConnected = m_connection.connect(serviceName, QString(), kPropertiesInterface,
                                             QStringLiteral("PropertiesChanged"), this,
                                             SLOT(onPropertiesChanged(QDBusMessage)));
    m_watcher = new QDBusServiceWatcher(serviceName, m_connection,
                                        QDBusServiceWatcher::WatchForRegistration
                                            | QDBusServiceWatcher::WatchForUnregistration,
                                        this);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &UPowerPowerSourceChangeSource::onServiceRegistered);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &UPowerPowerSourceChangeSource::onServiceUnregistered);

    QDBusMessage query = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    query << serviceName;
    // The owner query is asynchronous so that start does not block. If the query fails, times out
    // or answers no, the poll keeps running until serviceRegistered arrives.
    auto* pending = new QDBusPendingCallWatcher(m_connection.asyncCall(query, kNameQueryTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<bool> reply = *call;
        // The poll is stopped only when the signal match succeeded; otherwise nothing else would
        // report changes.
        if (!reply.isError() && reply.value() && m_signalConnected)
            m_poll.stop();
        call->deleteLater();
    });
}

void UPowerPowerSourceChangeSource::onServiceRegistered()
{
    if (m_signalConnected)
        m_poll.stop();
}

void UPowerPowerSourceChangeSource::onServiceUnregistered()
{
    startPolling();
}

// The current values become the baseline, so the first tick reports only a change made after this
// call, not the state found now. With the supply folder missing or no readable online file, the
// map is empty and the timer is not started.
void UPowerPowerSourceChangeSource::startPolling()
{
    m_lastOnline = readOnlineFiles();
    // Without an adapter there is no change to see.
    if (!m_lastOnline.isEmpty())
        m_poll.start();
}

// The arguments are the interface name, the map of changed properties and the list of invalidated
// property names. A property counts as touched when it appears in either the map or the list.
// Changes to any other property, or on any other object, are dropped.
void UPowerPowerSourceChangeSource::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QString interface = arguments.at(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    const QStringList invalidated = arguments.size() > 2 ? arguments.at(2).toStringList() : QStringList();
    const QString path = message.path();

    const auto touches = [&](const QString& property) {
        return changed.contains(property) || invalidated.contains(property);
    };
    if (interface == kDaemonInterface && path == kDaemonPath && touches(QStringLiteral("OnBattery")))
        notify();
    else if (interface == kDeviceInterface && path.startsWith(kLinePowerPathPrefix) && touches(QStringLiteral("Online")))
        notify();
}

// The map is keyed by supply folder, so a supply plugged in or removed changes the keys and counts
// as a change even when no value moved. A supply whose online file cannot be read is left out.
QMap<QString, qint64> UPowerPowerSourceChangeSource::readOnlineFiles()
{
    QMap<QString, qint64> online;
    const auto listing = m_supplies.list();
    if (!listing)
        return online;
    for (const QString& folder : listing->externalPower) {
        if (const auto value = KernelFile::readInteger(folder + QStringLiteral("/online")))
            online.insert(folder, *value);
    }
    return online;
}

// The callback runs only on a difference, and the new values replace the baseline first, so each
// change is reported once.
void UPowerPowerSourceChangeSource::pollOnlineFiles()
{
    QMap<QString, qint64> current = readOnlineFiles();
    if (current == m_lastOnline)
        return;
    m_lastOnline = std::move(current);
    notify();
}

void UPowerPowerSourceChangeSource::notify()
{
    if (m_onChange)
        m_onChange();
}

std::unique_ptr<PowerSourceChangeSource> PowerSourceChangeSource::createDefault()
{
    return std::make_unique<UPowerPowerSourceChangeSource>();
}
