/*
 * Turns the system profiler's Bluetooth report, a property list, into the connected peripherals
 * with their battery levels. connectedDevices runs the profiler under the watchdog and passes the
 * bytes to parse. parse walks the root array, each "_items" array, each "device_connected" array
 * and each group dictionary, whose keys are peripheral names. levelOf reads each peripheral's
 * level from a nested integer or from text through levelFromText. The type checks compare exact
 * QMetaType ids, so an integer stored as anything but LongLong is not taken as a level.
 */
#include "monitoring/BluetoothProfilerReport.h"

#include "platform/PropertyList.h"
#include "platform/SystemProfiler.h"

#include <QMetaType>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <charconv>

namespace BluetoothProfilerReport {

namespace {

bool isDictionary(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

bool isArray(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant& value)
{
    return value.typeId() == QMetaType::LongLong;
}

// The nested integer under "device_battery" wins; a dictionary without one falls through to the
// text form, and -1 means neither was usable. Example: {"device_battery": {"device_batteryLevel":
// 85}} gives 85, {"device_batteryLevel": "40%"} gives 40.
std::int64_t levelOf(const QVariantMap& properties)
{
    const QVariant battery = properties.value(QStringLiteral("device_battery"));
    if (isDictionary(battery)) {
        const QVariant nested = battery.toMap().value(QStringLiteral("device_batteryLevel"));
        if (isInteger(nested))
            return nested.toLongLong();
    }
    const QVariant text = properties.value(QStringLiteral("device_batteryLevel"));
    if (isText(text))
        return levelFromText(text.toString());
    return -1;
}

} // namespace

std::int64_t levelFromText(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only the ends are trimmed: " 7 % " narrows to "7", while "8 5" keeps its inner space and
    // fails later.
    auto trimmed = [](QChar c) { return c == QLatin1Char('%') || c == QLatin1Char(' '); };
    while (begin < end && trimmed(text[begin]))
        ++begin;
    while (end > begin && trimmed(text[end - 1]))
        --end;
    if (begin == end)
        return -1;

    const QByteArray digits = text.mid(begin, end - begin).toLatin1();
    const char* first = digits.constData();
    const char* last = first + digits.size();
    // std::from_chars rejects a leading '+', so one is stepped over here; "-5" is left for
    // from_chars and gives -5.
    if (*first == '+')
        ++first;
    // A lone "+" leaves nothing to parse, and "++5" or "+-5" would otherwise pass a second sign
    // through, so all three give -1.
    if (first == last || *first == '+' || (first != digits.constData() && *first == '-'))
        return -1;
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Trailing text such as "85 x" stops the parse before last, and a value too large for int64
    // reports an error; both give -1.
    if (ec != std::errc() || ptr != last)
        return -1;
    return value;
}

QList<BluetoothDevice> parse(const QByteArray& report)
{
    const auto parsed = PropertyList::parse(report);
    // A root that is not an array, or any top entry that is not a dictionary, discards the whole
    // report; deeper mismatches are only skipped.
    if (!parsed || !isArray(*parsed))
        return {};
    const QVariantList root = parsed->toList();
    for (const QVariant& entry : root) {
        if (!isDictionary(entry))
            return {};
    }

    QList<BluetoothDevice> devices;
    for (const QVariant& top : root) {
        const QVariant items = top.toMap().value(QStringLiteral("_items"));
        if (!isArray(items))
            continue;
        for (const QVariant& item : items.toList()) {
            if (!isDictionary(item))
                continue;
            const QVariant connected = item.toMap().value(QStringLiteral("device_connected"));
            if (!isArray(connected))
                continue;
            for (const QVariant& group : connected.toList()) {
                if (!isDictionary(group))
                    continue;
                const QVariantMap peripherals = group.toMap();
                // QVariantMap is ordered by key, so peripherals within one group come out in name
                // order.
                for (auto it = peripherals.cbegin(); it != peripherals.cend(); ++it) {
                    if (it.key().isEmpty() || !isDictionary(it.value()))
                        continue;
                    // A linear search over the devices found so far keeps the first occurrence of
                    // a name and drops the later ones.
                    const bool known = std::any_of(devices.cbegin(), devices.cend(),
                                                   [&](const BluetoothDevice& d) { return d.name == it.key(); });
                    if (known)
                        continue;
                    devices.append(BluetoothDevice { it.key(), levelOf(it.value().toMap()), true });
                }
            }
        }
    }
    return devices;
}

QList<BluetoothDevice> connectedDevices(SystemProfiler& profiler)
{
    // The 12 s watchdog is passed as 12000 ms.
    const auto report = profiler.report({ QStringLiteral("SPBluetoothDataType"), QStringLiteral("-xml") },
                                        std::chrono::duration_cast<std::chrono::milliseconds>(kWatchdog));
    if (!report)
        return {};
    return parse(*report);
}

} // namespace BluetoothProfilerReport
