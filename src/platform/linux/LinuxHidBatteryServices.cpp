/*
 * Lists peripheral batteries from two sources: power-supply folders under the root whose scope
 * reads "Device", and BlueZ objects that carry the battery interface on a connected device. Each
 * match becomes one Service with an optional charge and product. A source that cannot be reached
 * (no power_supply folder, or no managed objects) gives no list at all, while a reachable source
 * with no matches gives an empty list. Charges pass through wholeNumber, which accepts only
 * whole-number text or integer-typed variants.
 */
#include "platform/linux/LinuxHidBatteryServices.h"

#include "platform/linux/BlueZObjects.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <limits>

namespace {

// Reads at most 4096 bytes; a file that cannot be opened gives no value rather than an empty text,
// so a missing attribute differs from an empty one.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(4096);
}

// The text is trimmed first, so "57\n" gives 57, while "57%" or an empty text gives none.
std::optional<std::int64_t> wholeNumber(const QByteArray& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Only integer types count; an unsigned 64-bit value above the largest signed one gives none
// instead of wrapping, and doubles or strings give none.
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
    // Sorted by name, so the services come in the same order on every call.
    const QStringList entries = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        const QDir supply(folder.filePath(entry));
        const auto scope = readSmallFile(supply.filePath(QStringLiteral("scope")));
        // An entry with no readable scope file, or any scope but Device, is skipped.
        if (!scope || scope->trimmed() != "Device")
            continue;
        Service service;
        // A missing or garbled capacity leaves the charge unset, but the entry still counts as a
        // service.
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
    const auto objects = BlueZObjects::managedObjects(m_bus, m_timeoutMs);
    if (!objects)
        return std::nullopt;

    QList<Service> services;
    for (const BlueZObjects::Interfaces& interfaces : *objects) {
        const auto battery = interfaces.constFind(BlueZObjects::kBatteryInterface);
        if (battery == interfaces.cend())
            continue;
        // A paired peripheral that is not connected keeps its last level;
        // only the connected ones count.
        const auto connected = BlueZObjects::connectedDevice(interfaces);
        if (!connected)
            continue;
        const QVariantMap& device = *connected;
        Service service;
        // A Percentage of a non-integer type leaves the charge unset.
        service.batteryPercent = wholeNumber(battery->value(QStringLiteral("Percentage")));
        service.product = BlueZObjects::text(device, QStringLiteral("Alias"));
        // When text() yields no Alias, the product falls back to Name.
        if (!service.product)
            service.product = BlueZObjects::text(device, QStringLiteral("Name"));
        services.append(service);
    }
    return services;
}
