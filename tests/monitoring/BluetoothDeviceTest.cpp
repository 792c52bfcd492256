/*
 * Tests BluetoothDevice on three points. The icon comes from the first recognised word of the
 * name, ignoring case. A level is low only within a set range. The id ignores case while equality
 * does not.
 */
#include "monitoring/BluetoothDevice.h"

#include <gtest/gtest.h>

TEST(BluetoothDevice, IconFollowsTheFirstMatchingWord)
{
    const struct {
        const char* name;
        const char* icon;
    } cases[] = {
        { "Travel Mouse", "cursorarrow" },
        { "Magic KEYBOARD", "keyboard" },
        { "Keyboard with Trackpad", "keyboard" },
        { "Mouse Keyboard Combo", "cursorarrow" },
        { "AirPods Pro", "airpods" },
        { "Magic Trackpad", "hand.draw" },
        { "Headphone Pro", "headphones" },
        { "Gamepad X", "gamecontroller" },
        { "Wireless Controller", "gamecontroller" },
        { "Speaker", "antenna.radiowaves.left.and.right" },
        { "", "antenna.radiowaves.left.and.right" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(BluetoothDevice { QString::fromLatin1(c.name) }.iconName(), QString::fromLatin1(c.icon)) << c.name;
}

TEST(BluetoothDevice, LowBatteryIdentityAndEquality)
{
    const struct {
        std::int64_t level;
        bool low;
    } levels[] = { { -1, false }, { -5, false }, { 0, true }, { 20, true }, { 21, false }, { 100, false } };
    for (const auto& l : levels)
        EXPECT_EQ((BluetoothDevice { QStringLiteral("Pad"), l.level }.isLowBattery()), l.low) << l.level;

    const BluetoothDevice upper { QStringLiteral("Desk Mouse"), 50, true };
    const BluetoothDevice lower { QStringLiteral("desk mouse"), 50, true };
    // The id ignores case, but equality compares the exact name, the level and the third field.
    EXPECT_EQ(upper.id(), lower.id());
    EXPECT_NE(upper, lower);
    EXPECT_NE(upper, (BluetoothDevice { QStringLiteral("Desk Mouse"), 51, true }));
    EXPECT_NE(upper, (BluetoothDevice { QStringLiteral("Desk Mouse"), 50, false }));
    EXPECT_EQ(upper, (BluetoothDevice { QStringLiteral("Desk Mouse"), 50, true }));
}
