#include "platform/linux/BlueZBluetoothDeviceSource.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QVariantMap>
#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.bluez");
const QString kDeviceInterface = QStringLiteral("org.bluez.Device1");
const QString kBatteryInterface = QStringLiteral("org.bluez.Battery1");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QString textProperty(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool namesPeripheralInterface(const QString& interface)
{
    return interface == kDeviceInterface || interface == kBatteryInterface;
}

} // namespace

BlueZBluetoothDeviceSource::BlueZBluetoothDeviceSource(QDBusConnection bus, QObject* parent)
    : BluetoothDeviceSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected())
        return;
    // Any object path of the daemon: devices live under /org/bluez/hciN/.
    m_bus.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QDBusMessage)));
    m_bus.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                  SLOT(onInterfacesChanged(QDBusMessage)));
    m_bus.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                  SLOT(onInterfacesChanged(QDBusMessage)));
}

std::optional<QStringList> BlueZBluetoothDeviceSource::connectedDeviceNames(std::chrono::milliseconds timeout)
{
    if (!m_bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kObjectManager,
                                                       QStringLiteral("GetManagedObjects"));
    call.setAutoStartService(false);
    return connectedNames(m_bus.call(call, QDBus::Block, static_cast<int>(timeout.count())));
}

std::optional<QStringList> BlueZBluetoothDeviceSource::connectedNames(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument objects = first.value<QDBusArgument>();
    if (objects.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;

    QStringList names;
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        QVariantMap device;
        bool isDevice = false;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            objects >> interface >> properties;
            objects.endMapEntry();
            if (interface == kDeviceInterface) {
                device = properties;
                isDevice = true;
            }
        }
        objects.endMap();
        objects.endMapEntry();

        if (!isDevice)
            continue;
        const QVariant connected = device.value(QStringLiteral("Connected"));
        if (connected.typeId() != QMetaType::Bool || !connected.toBool())
            continue;
        QString name = textProperty(device, QStringLiteral("Alias"));
        if (name.isEmpty())
            name = textProperty(device, QStringLiteral("Name"));
        if (!name.isEmpty())
            names.append(name);
    }
    objects.endMap();
    return names;
}

void BlueZBluetoothDeviceSource::onPropertiesChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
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
