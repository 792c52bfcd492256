/*
 * Reports the Bluetooth daemon's connected devices by name and raises connectionChanged() when its
 * signals suggest that set may differ. Names come from one blocking GetManagedObjects call, or
 * through connectedNames() from a reply got elsewhere. Both paths go through the BlueZObjects
 * parsing and then connectedNamesIn(). Notices come from three signal subscriptions made in the
 * constructor and carry no data, so a listener must ask again.
 */
#include "platform/linux/BlueZBluetoothDeviceSource.h"

#include "platform/linux/BlueZObjects.h"

#include <QDBusArgument>
#include <QVariantMap>
#include <algorithm>

namespace {

using BlueZObjects::kBatteryInterface;
using BlueZObjects::kDeviceInterface;
using BlueZObjects::kObjectManager;
using BlueZObjects::kService;
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

bool namesPeripheralInterface(const QString& interface)
{
    return interface == kDeviceInterface || interface == kBatteryInterface;
}

// The devices whose "Connected" is true, by alias, else name.
QStringList connectedNamesIn(const QList<BlueZObjects::Interfaces>& objects)
{
    QStringList names;
    for (const BlueZObjects::Interfaces& interfaces : objects) {
        const auto found = BlueZObjects::connectedDevice(interfaces);
        if (!found)
            continue;
        const QVariantMap& device = *found;
        // Alias comes first and Name second: a device with an empty or missing Alias and the Name
        // "Headset" is listed as "Headset", and one with neither is left out.
        QString name = BlueZObjects::text(device, QStringLiteral("Alias")).value_or(QString());
        if (name.isEmpty())
            name = BlueZObjects::text(device, QStringLiteral("Name")).value_or(QString());
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

} // namespace

BlueZBluetoothDeviceSource::BlueZBluetoothDeviceSource(QDBusConnection bus, QObject* parent)
    : BluetoothDeviceSource(parent)
    , m_bus(std::move(bus))
{
    // Without a connected bus nothing is subscribed, and connectionChanged() is never raised.
    if (!m_bus.isConnected())
        return;
    // Any object path of the daemon: devices live under /org/bluez/hciN/.
    m_bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));
    // InterfacesAdded and InterfacesRemoved come from the object manager at the root path and
    // share one slot, which tells them apart by member name.
    m_bus.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(onInterfacesChanged(QDBusMessage)));
    m_bus.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(onInterfacesChanged(QDBusMessage)));
}

std::optional<QStringList> BlueZBluetoothDeviceSource::connectedDeviceNames(std::chrono::milliseconds timeout)
{
    // Blocks for up to the time-out, giving none for no answer and an empty list when no device is
    // connected.
    const auto objects = BlueZObjects::managedObjects(m_bus, static_cast<int>(timeout.count()));
    return objects ? std::optional<QStringList>(connectedNamesIn(*objects)) : std::nullopt;
}

std::optional<QStringList> BlueZBluetoothDeviceSource::connectedNames(const QDBusMessage& reply)
{
    const auto objects = BlueZObjects::fromReply(reply);
    return objects ? std::optional<QStringList>(connectedNamesIn(*objects)) : std::nullopt;
}

void BlueZBluetoothDeviceSource::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // PropertiesChanged carries the interface name, the changed map and the invalidated names.
    // Only a change to Device1's Connected counts, so a change to a battery level raises nothing.
    if (arguments.size() < 2 || arguments.at(0).toString() != kDeviceInterface)
        return;
    const QVariantMap changed = qdbus_cast<QVariantMap>(arguments.at(1));
    if (changed.contains(QStringLiteral("Connected")))
        emit connectionChanged();
}

void BlueZBluetoothDeviceSource::onInterfacesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    QStringList interfaces;
    // InterfacesRemoved gives its interface names as a plain list, while InterfacesAdded gives a
    // nested map that arrives as an unparsed QDBusArgument and is walked here for its keys only.
    if (message.member() == QLatin1String("InterfacesRemoved")) {
        interfaces = qdbus_cast<QStringList>(arguments.at(1));
    } else if (arguments.at(1).userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument added = arguments.at(1).value<QDBusArgument>();
        if (added.currentSignature() != QLatin1String("a{sa{sv}}"))
            return;
        added.beginMap();
        while (!added.atEnd()) {
            added.beginMapEntry();
            QString interface;
            QVariantMap properties;
            added >> interface >> properties;
            added.endMapEntry();
            interfaces.append(interface);
        }
        added.endMap();
    }
    if (std::any_of(interfaces.cbegin(), interfaces.cend(), namesPeripheralInterface))
        emit connectionChanged();
}

std::unique_ptr<BluetoothDeviceSource> BluetoothDeviceSource::createDefault()
{
    return std::make_unique<BlueZBluetoothDeviceSource>(QDBusConnection::systemBus());
}
