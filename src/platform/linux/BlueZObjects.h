#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

// What the Bluetooth daemon's object manager tells: every object it exports
// with the properties of each of its interfaces.
namespace BlueZObjects {

inline const QString kService = QStringLiteral("org.bluez");
inline const QString kDeviceInterface = QStringLiteral("org.bluez.Device1");
inline const QString kBatteryInterface = QStringLiteral("org.bluez.Battery1");
inline const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");

// Interface name → its properties, for one object.
using Interfaces = QMap<QString, QVariantMap>;

// Asks the daemon for its objects, giving up after the time-out and never
// starting it. None without a bus, without an answer or with an answer of
// the wrong shape.
std::optional<QList<Interfaces>> managedObjects(const QDBusConnection& bus, int timeoutMs);

// The objects in a GetManagedObjects reply, in the reply's order; none when
// the reply is not an a{oa{sa{sv}}} map.
std::optional<QList<Interfaces>> fromReply(const QDBusMessage& reply);

// The properties of the object's device interface when the device is
// connected ("Connected" is true); none for anything else.
std::optional<QVariantMap> connectedDevice(const Interfaces& interfaces);

// The property when it is text, else none.
std::optional<QString> text(const QVariantMap& properties, const QString& key);

} // namespace BlueZObjects
