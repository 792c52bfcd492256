/*
 * Reads the Bluetooth daemon's object tree from a GetManagedObjects reply into one interface map
 * per object, and picks properties out of it with type checks.
 */
#include "platform/linux/BlueZObjects.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace BlueZObjects {

std::optional<QList<Interfaces>> managedObjects(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/"), kObjectManager,
                                                       QStringLiteral("GetManagedObjects"));
    // Auto-start is off so that asking never starts the daemon; when the daemon is not running the
    // call fails and the result is none.
    call.setAutoStartService(false);
    return fromReply(bus.call(call, QDBus::Block, timeoutMs));
}

std::optional<QList<Interfaces>> fromReply(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument objects = first.value<QDBusArgument>();
    // The shape is checked before any reading, so a reply of another type gives none instead of a
    // partial list.
    if (objects.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;

    QList<Interfaces> list;
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        // The object path is read only to move past it and is then dropped; callers see just each
        // object's interfaces.
        objects >> path;
        Interfaces interfaces;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            objects >> interface >> properties;
            objects.endMapEntry();
            interfaces.insert(interface, properties);
        }
        objects.endMap();
        objects.endMapEntry();
        list.append(interfaces);
    }
    objects.endMap();
    return list;
}

std::optional<QVariantMap> connectedDevice(const Interfaces& interfaces)
{
    const auto found = interfaces.constFind(kDeviceInterface);
    if (found == interfaces.cend())
        return std::nullopt;
    const QVariant connected = found->value(QStringLiteral("Connected"));
    // Connected must be a real boolean: a variant holding any other type, even one that converts
    // to true, counts as not connected.
    if (connected.typeId() != QMetaType::Bool || !connected.toBool())
        return std::nullopt;
    return *found;
}

std::optional<QString> text(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    // Only a string variant passes; a missing key gives an invalid variant and so none.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace BlueZObjects
