// The overview's colour and detail rules.
#include "views/center/CenterOverviewPresenter.h"

#include "app/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace CenterOverviewPresenter;

// Every case below starts from this calm state: normal kernel pressure, "Nominal" heat and CPU at
// 20 give green, so each case changes only the fields it is about and leaves the rest calm.
CenterOverviewState calm()
{
    CenterOverviewState s;
    s.cpuUsage = 20;
    s.formattedCPU = QStringLiteral("20%");
    s.memoryPressureLevel = MemoryPressureLevel::normal;
    s.thermalState = QStringLiteral("Nominal");
    s.systemName = QStringLiteral("Debian GNU/Linux");
    return s;
}

TEST(CenterOverviewPresenter, StatusColourTakesTheFirstRuleThatMatches)
{
    // The order of these cases checks precedence. A critical kernel with "Serious" heat and CPU at
    // 95 stays red, and a kernel warning with "Critical" heat turns red, so any red condition wins
    // over every orange one.
    const struct {
        const char* name;
        MemoryPressureLevel kernel;
        const char* thermal;
        double cpu;
        NamedColor expected;
    } cases[] = {
        { "calm", MemoryPressureLevel::normal, "Nominal", 20, NamedColor::Green },
        { "kernel critical", MemoryPressureLevel::critical, "Nominal", 10, NamedColor::Red },
        { "thermal critical", MemoryPressureLevel::normal, "Critical", 10, NamedColor::Red },
        { "kernel critical beats serious", MemoryPressureLevel::critical, "Serious", 95, NamedColor::Red },
        { "kernel warning", MemoryPressureLevel::warning, "Nominal", 10, NamedColor::Orange },
        { "warning with critical heat", MemoryPressureLevel::warning, "Critical", 10, NamedColor::Red },
        { "thermal serious", MemoryPressureLevel::normal, "Serious", 10, NamedColor::Orange },
        { "cpu at 85", MemoryPressureLevel::normal, "Nominal", 85, NamedColor::Orange },
        { "cpu just under 85", MemoryPressureLevel::normal, "Nominal", 84.99, NamedColor::Green },
        { "fair is not elevated", MemoryPressureLevel::normal, "Fair", 10, NamedColor::Green },
        { "kernel unavailable", MemoryPressureLevel::unavailable, "Nominal", 10, NamedColor::Green },
        { "cpu not a number", MemoryPressureLevel::normal, "Nominal", std::numeric_limits<double>::quiet_NaN(),
          NamedColor::Green },
    };
    // A fresh calm state for each case, so no field set by an earlier case carries over into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CenterOverviewState s = calm();
        s.memoryPressureLevel = c.kernel;
        s.thermalState = QString::fromLatin1(c.thermal);
        s.cpuUsage = c.cpu;
        EXPECT_EQ(overallStatusColor(s), c.expected);
    }

    // The estimate never colours the status: kernel unavailable, estimate 90 %.
    CenterOverviewState estimated = calm();
    // The kernel gives no level here, but the estimate reads critical; only the kernel level may
    // colour the overall status, so it stays green.
    estimated.memoryPressureLevel = MemoryPressureLevel::unavailable;
    estimated.memoryPressurePercentage = 90;
    estimated.displayedMemoryPressureLevel = MemoryPressureLevel::critical;
    estimated.formattedMemoryPressure = QStringLiteral("Est. Critical");
    EXPECT_EQ(overallStatusColor(estimated), NamedColor::Green);
    // Index 1 is the memory card. It does show the estimate: the displayed level sets its colour,
    // and the 90 percent goes into its detail.
    const auto memory = liveMetricCards(estimated)[1];
    EXPECT_EQ(memory.value, "Est. Critical");
    EXPECT_EQ(memory.color, MemoryPressureLevels::color(MemoryPressureLevel::critical));
    EXPECT_EQ(memory.detail, "Counter estimate 90%");
}

TEST(CenterOverviewPresenter, CpuAndDiskColourEdges)
{
    const struct {
        double cpu;
        NamedColor expected;
    } cpu[] = { { 0, NamedColor::Blue },    { 64.9, NamedColor::Blue }, { 65, NamedColor::Orange },
                { 84.9, NamedColor::Orange }, { 85, NamedColor::Red },  { 140, NamedColor::Red } };
    for (const auto& c : cpu)
        EXPECT_EQ(cpuColor(c.cpu), c.expected) << c.cpu;

    // Free space is taken as a share of the total. 5 of 100 is red and 5.01 orange, so red holds
    // up to 5 percent and orange up to 12. A total of zero, below zero or NaN gives Secondary
    // rather than a ratio.
    const struct {
        double free;
        double total;
        NamedColor expected;
    } disk[] = {
        { 5, 100, NamedColor::Red },          { 5.01, 100, NamedColor::Orange }, { 12, 100, NamedColor::Orange },
        { 12.01, 100, NamedColor::Green },    { 0, 100, NamedColor::Red },       { 50, 0, NamedColor::Secondary },
        { 50, -1, NamedColor::Secondary },
        { 50, std::numeric_limits<double>::quiet_NaN(), NamedColor::Secondary },
    };
    for (const auto& c : disk)
        EXPECT_EQ(diskColor(c.free, c.total), c.expected) << c.free << " of " << c.total;
}

TEST(CenterOverviewPresenter, BatteryPartsAreDecidedEachOnItsOwn)
{
    // Text, symbol and colour are each settled separately. Charging turns 5 percent green, while
    // Low Power Mode is orange even while charging. 10 percent on battery is red, but 11 is the
    // plain primary colour.
    const struct {
        const char* name;
        bool charging, pluggedIn, lowPower;
        std::optional<int> percentage;
        BatteryLook expected;
    } cases[] = {
        { "10 % on battery", false, false, false, 10, { "Running on battery", "battery.100", NamedColor::Red } },
        { "11 % on battery", false, false, false, 11, { "Running on battery", "battery.100", NamedColor::Primary } },
        { "low power while charging", true, true, true, 40,
          { "Charging", "battery.100percent.bolt", NamedColor::Orange } },
        { "charging at 5 %", true, true, false, 5, { "Charging", "battery.100percent.bolt", NamedColor::Green } },
        { "plugged in, not charging, 8 %", false, true, false, 8,
          { "Plugged in, not charging", "battery.100", NamedColor::Red } },
        { "low power on battery", false, false, true, 50,
          { "On battery \u00B7 Low Power Mode", "battery.50", NamedColor::Orange } },
        // No battery: the machine runs on external power, never "on battery".
        { "no battery", false, false, false, std::nullopt,
          { "Plugged in, not charging", "battery.100", NamedColor::Primary } },
        { "no battery, low power", false, false, true, std::nullopt,
          { "Plugged in, not charging", "battery.50", NamedColor::Orange } },
    };
    // A missing percentage stands for no battery. The text then reads as external power, and only
    // Low Power Mode changes the symbol and colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CenterOverviewState s = calm();
        s.isBatteryCharging = c.charging;
        s.isBatteryPluggedIn = c.pluggedIn;
        s.isLowPowerModeEnabled = c.lowPower;
        s.batteryPercentage = c.percentage;
        EXPECT_EQ(batteryLook(s), c.expected);
    }
}

TEST(CenterOverviewPresenter, ThermalCardByTheExactState)
{
    // The state is matched exactly: lowercase "critical" is not "Critical" and falls through to
    // "unavailable", like "Unknown". Only the critical detail names the system that is passed in.
    const struct {
        const char* state;
        const char* detail;
        NamedColor color;
    } cases[] = {
        { "Critical", "Debian GNU/Linux reports critical thermal pressure", NamedColor::Red },
        { "Serious", "Performance may be reduced", NamedColor::Orange },
        { "Fair", "System is running warmer", NamedColor::Yellow },
        { "Nominal", "Temperature state is normal", NamedColor::Green },
        { "Unknown", "Thermal state is unavailable", NamedColor::Green },
        { "critical", "Thermal state is unavailable", NamedColor::Green },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(thermalLook(QString::fromLatin1(c.state), QStringLiteral("Debian GNU/Linux")),
                  (ThermalLook { c.detail, c.color }));
    }
}

TEST(CenterOverviewPresenter, SixCardsInOrderWithTheirTexts)
{
    // The three kernel fields stay as calm() set them, so the status colour plays no part here;
    // the cards take their colours from their own rules.
    CenterOverviewState s = calm();
    s.formattedMemoryPressure = QStringLiteral("Normal");
    // 42.5 reads as "Counter estimate 42%", while memoryDetail(99.6) further on reads 100.
    s.memoryPressurePercentage = 42.5;
    s.displayedMemoryPressureLevel = MemoryPressureLevel::normal;
    s.formattedUpload = QStringLiteral("1.2 KB/s");
    s.formattedDownload = QStringLiteral("3.4 MB/s");
    s.formattedDisk = QStringLiteral("120 GB");
    // 120 of 500 is 24 percent free, above 12, so the disk card is green. Its detail comes from
    // the failing S.M.A.R.T. status, not from the figures.
    s.diskFree = 120e9;
    s.diskTotal = 500e9;
    s.diskSmartStatus = DiskMonitor::SMARTStatus::failing;
    s.formattedBattery = QStringLiteral("80%");
    s.batteryPercentage = 80;
    s.thermalState = QStringLiteral("Fair");

    // The cards come in a fixed order: cpu, memory, network, disk, battery, thermal. The tests
    // index them by position.
    auto cards = liveMetricCards(s);
    EXPECT_EQ(cards[0], (CenterMetricCardModel { "cpu", "CPU", "20%", std::nullopt, "Live total load", "cpu",
                                                 NamedColor::Blue }));
    EXPECT_EQ(cards[1], (CenterMetricCardModel { "memory", "Memory Pressure", "Normal", std::nullopt,
                                                 "Counter estimate 42%", "memorychip",
                                                 MemoryPressureLevels::color(MemoryPressureLevel::normal) }));
    // Upload is the card's value with an up arrow, and download its secondary text with a down
    // arrow.
    EXPECT_EQ(cards[2], (CenterMetricCardModel { "network", "Network", "\u2191 1.2 KB/s", QStringLiteral("\u2193 3.4 MB/s"),
                                                 "Current transfer rate", "network", NamedColor::Cyan }));
    EXPECT_EQ(cards[3], (CenterMetricCardModel { "disk", "Disk Free", "120 GB", std::nullopt, "S.M.A.R.T. Failing",
                                                 "internaldrive", NamedColor::Green }));
    // Only the battery card's title and value are checked here; its symbol and colour come from
    // batteryLook, which the battery test covers case by case.
    EXPECT_EQ(cards[4].title, "Battery");
    EXPECT_EQ(cards[4].value, "80%");
    EXPECT_EQ(cards[5], (CenterMetricCardModel { "thermal", "Thermal", "Fair", std::nullopt,
                                                 "System is running warmer", "thermometer.medium",
                                                 NamedColor::Yellow }));

    s.topCPUName = QStringLiteral("compiler");
    // Once a leading process is named, it replaces "Live total load". The name sits between U+2068
    // and U+2069, the Unicode isolate marks, so a name in another writing direction cannot reorder
    // the sentence around it.
    EXPECT_EQ(liveMetricCards(s)[0].detail, QStringLiteral("Led by \u2068compiler\u2069"));
    // Each S.M.A.R.T. status has its own fixed wording, capitals included, so these strings must
    // match exactly.
    EXPECT_EQ(diskDetail(DiskMonitor::SMARTStatus::verified), "S.M.A.R.T. verified");
    EXPECT_EQ(diskDetail(DiskMonitor::SMARTStatus::unknown), "S.M.A.R.T. Unknown");
    // Rounds as printf does, and a figure that is not finite reads as a dash.
    EXPECT_EQ(memoryDetail(99.6), "Counter estimate 100%");
    // Infinity cannot be rounded to a percentage, so an em dash stands in for the figure.
    EXPECT_EQ(memoryDetail(std::numeric_limits<double>::infinity()), "Counter estimate \u2014");
    // The word passed in goes into the middle of the sentence, before an em dash with no spaces
    // around it.
    EXPECT_EQ(subtitle(QStringLiteral("computer")), "A clear view of what your computer is doing\u2014and why.");
}

} // namespace
