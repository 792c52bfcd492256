/*
 * Tests BluetoothBatteryLevels::enrich, which merges readings from two groups of HID battery
 * services into a device list and returns it sorted by name. The first group updates or adds
 * entries under trimmed product names. The second group is filtered and read afterwards, so it
 * wins for a name both groups report. A group answering std::nullopt contributes nothing.
 */
#include "monitoring/BluetoothBatteryLevels.h"

#include "platform/HidBatteryServices.h"

#include <gtest/gtest.h>

namespace {

using Service = HidBatteryServices::Service;

// Each group's answer is set by the test: an empty list means no services, and std::nullopt means
// a failed lookup.
class FakeServices final : public HidBatteryServices {
public:
    std::optional<QList<Service>> deviceManagementServices() override { return first; }
    std::optional<QList<Service>> userServices() override { return second; }
    std::optional<QList<Service>> first = QList<Service> {};
    std::optional<QList<Service>> second = QList<Service> {};
};

Service service(std::optional<std::int64_t> level, std::optional<QString> product)
{
    return Service { level, std::move(product) };
}

BluetoothDevice device(const char* name, std::int64_t level)
{
    return BluetoothDevice { QString::fromUtf8(name), level, true };
}

} // namespace

TEST(BluetoothBatteryLevels, FirstGroupUpdatesOrAddsByExactName)
{
    FakeServices services;
    services.first = QList<Service> {
        service(55, QStringLiteral("  Desk Keyboard \n")),
        service(std::nullopt, QStringLiteral("Travel Mouse")), // no usable charge
        service(30, std::nullopt),
        service(35, std::nullopt), // the same "Unknown Device" again
        service(10, QStringLiteral("   ")),
        service(80, QStringLiteral("desk keyboard")), // another name: case matters
    };
    // Traced: the trimmed first reading sets one "Desk Keyboard" entry to 55 and leaves the other
    // at 3. A blank-only product is dropped. A missing product becomes "Unknown Device", whose 35
    // overwrites the 30. The case-blind sort keeps the two equal names in their listed order.
    const auto result = BluetoothBatteryLevels::enrich(
        { device("Travel Mouse", -1), device("Desk Keyboard", -1), device("Desk Keyboard", 3) }, services);
    const QList<BluetoothDevice> expected {
        device("Desk Keyboard", 55), device("Desk Keyboard", 3), device("desk keyboard", 80),
        device("Travel Mouse", -1), device("Unknown Device", 35),
    };
    EXPECT_EQ(result, expected);
}

TEST(BluetoothBatteryLevels, SecondGroupIsFilteredAndReadLast)
{
    FakeServices services;
    services.first = QList<Service> { service(20, QStringLiteral("Pen")) };
    services.second = QList<Service> {
        service(1, QStringLiteral("NAND Controller")),
        service(2, QStringLiteral("PMU tdev1")),
        service(3, QStringLiteral("Battery temp sensor")),
        service(4, std::nullopt), // no product: skipped in this group
        service(5, QStringLiteral("")),
        service(64, QStringLiteral("Temperature Probe")),
        service(70, QStringLiteral("Pen")),
        service(71, QStringLiteral("Pen")),
        service(9, QStringLiteral("nand flash")),
    };
    const auto result = BluetoothBatteryLevels::enrich({}, services);
    // Only "nand flash", "Pen" and "Temperature Probe" pass the second group's filter. Pen's last
    // reading, 71, replaces both its 70 and the first group's 20.
    EXPECT_EQ(result, (QList<BluetoothDevice> { device("nand flash", 9), device("Pen", 71), device("Temperature Probe", 64) }));

    // A group that cannot be looked up adds nothing; the other one still counts.
    services.first.reset();
    services.second = QList<Service> { service(12, QStringLiteral("Headset")) };
    EXPECT_EQ(BluetoothBatteryLevels::enrich({ device("Desk Mouse", -1) }, services),
              (QList<BluetoothDevice> { device("Desk Mouse", -1), device("Headset", 12) }));
    services.second.reset();
    EXPECT_TRUE(BluetoothBatteryLevels::enrich({}, services).isEmpty());
}

TEST(BluetoothBatteryLevels, SortsByNameIgnoringCaseAndKeepsTies)
{
    FakeServices services;
    const auto result = BluetoothBatteryLevels::enrich(
        { device("zebra pad", 1), device("Pad", 2), device("Alpha Mouse", 3), device("pad", 4), device("beta keys", 5) },
        services);
    // "Pad" and "pad" are equal when case is ignored, so they keep their input order.
    EXPECT_EQ(result, (QList<BluetoothDevice> { device("Alpha Mouse", 3), device("beta keys", 5), device("Pad", 2),
                                                device("pad", 4), device("zebra pad", 1) }));
}
