#include "platform/linux/LinuxHidBatteryServices.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <limits>

namespace {

std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(4096);
}

std::optional<std::int64_t> wholeNumber(const QByteArray& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

std::optional<std::int64_t> wholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        if (value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qlonglong>::max()))
            return value.toLongLong();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> text(const QVariantMap& properties, const QString& key)
{
    const QVariant value = properties.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

LinuxHidBatteryServices::LinuxHidBatteryServices(QString root, QDBusConnection bus, int timeoutMs)
    : m_root(std::move(root))
    , m_bus(std::move(bus))
    , m_timeoutMs(timeoutMs)
{
}

std::optional<QList<HidBatteryServices::Service>> LinuxHidBatteryServices::deviceManagementServices()
{
    const QDir folder(QDir(m_root).filePath(QStringLiteral("sys/class/power_supply")));
    if (!folder.exists())
        return std::nullopt;

    QList<Service> services;
    const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QDir supply(folder.filePath(entry));
        const auto scope = readSmallFile(supply.filePath(QStringLiteral("scope")));
        if (!scope || scope->trimmed() != "Device")
            continue;
        Service service;
        if (const auto capacity = readSmallFile(supply.filePath(QStringLiteral("capacity"))))
            service.batteryPercent = wholeNumber(*capacity);
        if (const auto model = readSmallFile(supply.filePath(QStringLiteral("model_name")))) {
            QByteArray name = *model;
            if (name.endsWith('\n'))
                name.chop(1); // the line end sysfs adds; other white space is the reader's to trim
            service.product = QString::fromUtf8(name);
        }
        services.append(service);
    }
    return services;
}

std::optional<QList<HidBatteryServices::Service>> LinuxHidBatteryServices::userServices()
{
    if (!m_bus.isConnected())
        return std::nullopt;

    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                       QStringLiteral("GetManagedObjects"));
    call.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant first = reply.arguments().constFirst();
    if (first.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument objects = first.value<QDBusArgument>();
    if (objects.currentSignature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;

    const QString batteryInterface = QStringLiteral("org.bluez.Battery1");
    const QString deviceInterface = QStringLiteral("org.bluez.Device1");
    QList<Service> services;
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        QVariantMap battery, device;
        bool hasBattery = false;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            objects >> interface >> properties;
            objects.endMapEntry();
            if (interface == batteryInterface) {
                battery = properties;
                hasBattery = true;
            } else if (interface == deviceInterface) {
                device = properties;
            }
        }
        objects.endMap();
        objects.endMapEntry();

        if (!hasBattery)
            continue;
        Service service;
        service.batteryPercent = wholeNumber(battery.value(QStringLiteral("Percentage")));
        service.product = text(device, QStringLiteral("Alias"));
        if (!service.product)
            service.product = text(device, QStringLiteral("Name"));
        services.append(service);
    }
    objects.endMap();
    return services;
}
