/*
 * Merges battery readings from two HID service lists into a peripheral list by exact name, then
 * sorts it. The device-management pass runs first, so a user-service reading with the same name
 * overwrites it.
 */
#include "monitoring/BluetoothBatteryLevels.h"

#include "platform/HidBatteryServices.h"

#include <QCollator>
#include <algorithm>

namespace BluetoothBatteryLevels {

namespace {

enum class Pass { deviceManagement, user };

void apply(QList<BluetoothDevice>& devices, const std::optional<QList<HidBatteryServices::Service>>& services,
           Pass pass)
{
    if (!services)
        return;
    for (const HidBatteryServices::Service& service : *services) {
        if (!service.batteryPercent)
            continue;
        QString name;
        // Names are trimmed. A device-management service without a product is listed as Unknown
        // Device; a user service without one is skipped.
        if (service.product)
            name = service.product->trimmed();
        else if (pass == Pass::deviceManagement)
            name = QStringLiteral("Unknown Device");
        else
            continue;
        if (name.isEmpty())
            continue;
        // User-service names containing temp, or starting with PMU or NAND, are skipped; these
        // checks are case-sensitive.
        if (pass == Pass::user
            && (name.contains(QLatin1String("temp")) || name.startsWith(QLatin1String("PMU"))
                || name.startsWith(QLatin1String("NAND"))))
            continue;

        const BluetoothDevice reading { name, *service.batteryPercent, true };
        // Matching is exact and case-sensitive, so 'Mouse' and 'mouse' stay separate entries even
        // though they share an id().
        const auto listed = std::find_if(devices.begin(), devices.end(),
                                         [&](const BluetoothDevice& d) { return d.name == name; });
        if (listed != devices.end())
            *listed = reading;
        else
            devices.append(reading);
    }
}

} // namespace

void sortByName(QList<BluetoothDevice>& devices)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the input order for names the collator ranks equal.
    std::stable_sort(devices.begin(), devices.end(), [&](const BluetoothDevice& a, const BluetoothDevice& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

QList<BluetoothDevice> enrich(QList<BluetoothDevice> devices, HidBatteryServices& services)
{
    apply(devices, services.deviceManagementServices(), Pass::deviceManagement);
    apply(devices, services.userServices(), Pass::user);
    sortByName(devices);
    return devices;
}

} // namespace BluetoothBatteryLevels
