// The texts and figures the menu bar, dashboard and windows read from the
// monitor, and the status item's tool tip.
#include "MonitorHarness.h"

#include "monitoring/SystemInfo.h"
#include "platform/RunningSystem.h"

#include <gtest/gtest.h>

using namespace monitortest;

namespace {

// A binary gigabyte, used for the RAM figures; the disk figures use decimal bytes such as 250e9.
constexpr double GiB = 1024.0 * 1024.0 * 1024.0;

// The tooltip's sections are separated by blank lines, and the battery section is the last one.
QString batterySection(const SystemMonitor& m)
{
    return m.tooltipText().split(QStringLiteral("\n\n")).last();
}

} // namespace

TEST(SystemMonitorDisplay, MemoryAndDiskTextsFollowTheValueFormatAndGaugeMode)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    // These figures give 4 + 2 + 2 = 8 GiB used of 16 GiB, a used share of 0.5. The 4 GiB free
    // gives an available share of 0.25.
    m.ramTotal = 16 * GiB;
    m.ramActive = 4 * GiB;
    m.ramWired = 2 * GiB;
    m.ramCompressed = 2 * GiB;
    m.ramFree = 4 * GiB;
    m.diskFree = 250e9;
    m.diskTotal = 1000e9;
    EXPECT_EQ(m.ramUsedBytes(), 8 * GiB);
    EXPECT_EQ(m.ramUsedFraction(), 0.5);
    EXPECT_EQ(m.ramAvailableFraction(), 0.25);

    struct Case {
        ValueFormat format;
        GaugeValueMode mode;
        const char* ram;
        const char* disk;
    };
    // Percentages come from the shares above: 25% available in remaining mode and 50% used in
    // usage mode. Sizes give 4 GB and 8 GB. The disk's 250 of 1000 GB free is 25%.
    const Case cases[] = {
        { ValueFormat::percentage, GaugeValueMode::remaining, "25%", "25%" },
        { ValueFormat::percentage, GaugeValueMode::usage, "50%", "25%" },
        { ValueFormat::size, GaugeValueMode::remaining, "4 GB", "250 GB" },
        { ValueFormat::size, GaugeValueMode::usage, "8 GB", "250 GB" }, // the disk always shows free space
    };
    for (const Case& c : cases) {
        // The settings are changed between format calls with no new cycle, so each call must
        // follow the current settings.
        h.settings.valueFormat = c.format;
        h.settings.gaugeValueMode = c.mode;
        EXPECT_EQ(m.formattedRAM(), QString::fromLatin1(c.ram)) << c.ram;
        EXPECT_EQ(m.formattedDisk(), QString::fromLatin1(c.disk)) << c.disk;
    }
}

TEST(SystemMonitorDisplay, FractionsStayWithinZeroAndOne)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    h.settings.valueFormat = ValueFormat::percentage;
    // Before the first cycle every total is 0.
    EXPECT_EQ(m.ramUsedFraction(), 0);
    EXPECT_EQ(m.ramAvailableFraction(), 0);
    // Zero totals still format as 0%.
    EXPECT_EQ(m.formattedRAM(), QStringLiteral("0%"));
    EXPECT_EQ(m.formattedDisk(), QStringLiteral("0%"));

    m.ramTotal = 8 * GiB;
    // A negative free figure counts as 0 bytes available. Active plus wired is 12 GiB against a
    // total of 8 GiB, which clamps the used share to 1 and shows 100% in usage mode.
    m.ramFree = -1;
    m.ramActive = 6 * GiB;
    m.ramWired = 6 * GiB;
    EXPECT_EQ(m.ramAvailableBytes(), 0);
    EXPECT_EQ(m.ramUsedFraction(), 1);
    h.settings.gaugeValueMode = GaugeValueMode::usage;
    EXPECT_EQ(m.formattedRAM(), QStringLiteral("100%"));

    // Active of -20 GiB plus 6 GiB wired is negative, and the used bytes clamp to 0.
    m.ramActive = -20 * GiB;
    EXPECT_EQ(m.ramUsedBytes(), 0);
}

TEST(SystemMonitorDisplay, PressureBatteryCpuAndDurationTexts)
{
    using L = MemoryPressureLevel;
    MonitorHarness h;
    SystemMonitor& m = h.start(false);

    // Only the estimate is set here, so it is shown with an "Est." prefix.
    m.estimatedMemoryPressureLevel = L::warning;
    EXPECT_EQ(m.formattedMemoryPressure(), QStringLiteral("Est. Warning"));
    EXPECT_EQ(m.displayedMemoryPressureLevel(), L::warning);
    // Once the kernel level is set to normal, it is shown instead of the critical estimate.
    m.memoryPressureLevel = L::normal;
    m.estimatedMemoryPressureLevel = L::critical;
    EXPECT_EQ(m.formattedMemoryPressure(), QStringLiteral("Normal"));
    EXPECT_EQ(m.displayedMemoryPressureLevel(), L::normal);

    // With no battery reading the text is N/A.
    EXPECT_EQ(m.formattedBattery(), QStringLiteral("N/A"));
    m.batteryPercentage = std::optional<int>(57);
    EXPECT_EQ(m.formattedBattery(), QStringLiteral("57%"));

    // The CPU text rounds to the nearest whole percent: 42.4 gives 42% and 99.6 gives 100%.
    m.cpuUsage = 42.4;
    EXPECT_EQ(m.formattedCPU(), QStringLiteral("42%"));
    m.cpuUsage = 99.6;
    EXPECT_EQ(m.formattedCPU(), QStringLiteral("100%"));

    // The argument is in minutes and is split into hours and leftover minutes, so 95 gives 1h 35m.
    EXPECT_EQ(SystemMonitor::durationText(95), QStringLiteral("1h 35m"));
    EXPECT_EQ(SystemMonitor::durationText(59), QStringLiteral("0h 59m"));
    EXPECT_EQ(SystemMonitor::durationText(120), QStringLiteral("2h 0m"));

    // In Mbps mode, 125,000 bytes per second times 8 is 1,000,000 bits per second, shown as 1.00
    // Mbps.
    h.settings.networkFormat = NetworkFormat::mbps;
    m.uploadSpeed = 125'000;
    EXPECT_EQ(m.formattedUpload(), QStringLiteral("1.00 Mbps"));
}

TEST(SystemMonitorDisplay, TooltipWithEverySection)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    m.cpuUsage = 42.4;
    m.ramFree = 4 * GiB;
    m.ramTotal = 16 * GiB;
    m.memoryPressureLevel = MemoryPressureLevel::normal;
    m.estimatedMemoryPressureLevel = MemoryPressureLevel::warning;
    m.memoryPressurePercentage = 55.4;
    m.ramActive = 4 * GiB;
    m.ramWired = 2 * GiB;
    m.ramCompressed = 1.5 * GiB;
    m.ramSwap = 0.5 * GiB;
    m.diskFree = 250e9;
    m.diskTotal = 1e12;
    m.diskSmartStatus = DiskMonitor::SMARTStatus::verified;
    m.diskModel = QStringLiteral("Fast Disk");
    m.uploadSpeed = 1e6;
    m.downloadSpeed = 12'345;
    m.batteryPercentage = std::optional<int>(80);
    m.isBatteryCharging = true;
    m.isBatteryPluggedIn = true;
    m.batteryTimeRemaining = std::optional<int>(95);
    m.batteryHealth = std::optional<int>(91);
    m.batteryCycleCount = std::optional<int>(321);

    // The model and core lines depend on this machine's shared facts, and the pressure line
    // depends on the running system's name, so the expected text takes them from the same sources.
    const SystemInfo& info = SystemInfo::shared();
    // The expected text also fixes the size and speed rules. 1.5 GiB shows as "1.5 GB", 0.5 GiB as
    // "512 MB", 1e12 bytes as "1 TB" and 12,345 B/s as "12.3 KB/s". A charging battery with 95
    // minutes left shows "Time to Full".
    const QString expected = QStringLiteral("CPU Load: 42%\n"
                                            "\u2022 Model: %1\n"
                                            "\u2022 Cores: %2 Physical, %3 Logical\n"
                                            "\n"
                                            "Memory Available: 4 GB of 16 GB\n"
                                            "\u2022 %4 Pressure: Normal\n"
                                            "\u2022 Estimated Pressure: Warning (55%)\n"
                                            "\u2022 Active: 4 GB\n"
                                            "\u2022 Wired: 2 GB\n"
                                            "\u2022 Compressed: 1.5 GB\n"
                                            "\u2022 Swap Used: 512 MB\n"
                                            "\n"
                                            "Disk Free: 250 GB of 1 TB\n"
                                            "\u2022 Model: Fast Disk\n"
                                            "\u2022 S.M.A.R.T.: Verified\n"
                                            "\n"
                                            "Network Speed\n"
                                            "\u2022 Up: 1.00 MB/s | Down: 12.3 KB/s\n"
                                            "\n"
                                            "Battery: 80% (Charging)\n"
                                            "\u2022 Time to Full: 1h 35m\n"
                                            "\u2022 Low Power Mode: Off\n"
                                            "\u2022 Health: 91% (321 Cycles)")
                                 .arg(info.cpuModel)
                                 .arg(info.physicalCores)
                                 .arg(info.logicalCores)
                                 .arg(RunningSystem::name());
    EXPECT_EQ(m.tooltipText(), expected);
}

TEST(SystemMonitorDisplay, TooltipBeforeAnyCycleAndWithoutBattery)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    m.diskModel = QStringLiteral("Known Disk"); // shown only with a verdict
    // Before any cycle the tooltip still has five sections. The kernel pressure reads Unavailable,
    // and the zero disk figures read "Zero MB".
    const QStringList sections = m.tooltipText().split(QStringLiteral("\n\n"));
    ASSERT_EQ(sections.size(), 5);
    EXPECT_TRUE(sections[1].contains(RunningSystem::name() + QStringLiteral(" Pressure: Unavailable\n")));
    EXPECT_EQ(sections[2], QStringLiteral("Disk Free: Zero MB of Zero MB"));
    // No battery: no charge to show and no claim of running on battery.
    EXPECT_EQ(sections[4], QStringLiteral("Battery: N/A\n\u2022 Low Power Mode: Off"));
}

TEST(SystemMonitorDisplay, TooltipBatteryLines)
{
    struct Case {
        bool charging, pluggedIn, lowPower;
        std::optional<int> minutes, health, cycles;
        const char* expected;
    };
    // Plugged in but not charging is a state of its own, and a count of 1 takes the singular
    // "Cycle". The time line appears here only on battery, and health without a cycle count shows
    // no health line.
    const Case cases[] = {
        { false, true, false, 30, 91, 5,
          "Battery: 80% (Plugged In, Not Charging)\n\u2022 Low Power Mode: Off\n\u2022 Health: 91% (5 Cycles)" },
        { false, true, false, 30, 99, 1,
          "Battery: 80% (Plugged In, Not Charging)\n\u2022 Low Power Mode: Off\n\u2022 Health: 99% (1 Cycle)" },
        { false, false, true, 59, std::nullopt, std::nullopt,
          "Battery: 80% (On Battery)\n\u2022 Time Remaining: 0h 59m\n\u2022 Low Power Mode: On" },
        { true, true, false, std::nullopt, 91, std::nullopt, "Battery: 80% (Charging)\n\u2022 Low Power Mode: Off" },
    };
    for (const Case& c : cases) {
        // Each case gets a fresh harness, so no value from an earlier case carries over.
        MonitorHarness h;
        SystemMonitor& m = h.start(false);
        m.batteryPercentage = std::optional<int>(80);
        m.isBatteryCharging = c.charging;
        m.isBatteryPluggedIn = c.pluggedIn;
        m.isLowPowerModeEnabled = c.lowPower;
        m.batteryTimeRemaining = c.minutes;
        m.batteryHealth = c.health;
        m.batteryCycleCount = c.cycles;
        EXPECT_EQ(batterySection(m), QString::fromUtf8(c.expected));
    }
}
