/*
 * Checks the presenter functions that turn a process sample and machine facts into display data:
 * tile color and initials, share colors with strict thresholds, the five badges with the widest
 * text each reserves, and the system information cells. The second test changes the harness
 * monitor and the facts between checks, and its lambdas call systemInformation anew each time, so
 * every expectation sees the current values.
 */
#include "views/kit/SymbolCatalog.h"
#include "monitoring/MonitorHarness.h"
#include "views/processes/ProcessInsightPresenter.h"

#include <gtest/gtest.h>

using namespace ProcessInsightPresenter;
using monitortest::process;

TEST(ProcessInsightPresenterTest, TileAndBadgesFollowTheSharesWithStrictThresholds)
{
    // The third and fourth arguments of process are the CPU and RAM shares, as the badge texts
    // below show; CPU 40 with RAM 3 gives blue, equal shares of 5 give purple.
    EXPECT_EQ(tileColor(process(1, "a", 40, 3)), NamedColor::Blue);
    EXPECT_EQ(tileColor(process(1, "a", 5, 5)), NamedColor::Purple);
    EXPECT_EQ(initials(QStringLiteral("x")), QStringLiteral("X"));
    EXPECT_EQ(initials(QStringLiteral("safari")), QStringLiteral("SA"));
    EXPECT_EQ(initials(QString()), QString());
    // Initials count user-perceived characters, so the combining accent stays with its base letter
    // and the result holds three code points.
    EXPECT_EQ(initials(QStringLiteral("e\u0301cole")), QStringLiteral("E\u0301C")); // a letter and its accent are one

    struct Share {
        double percent;
        NamedColor color;
    };
    // Both thresholds are strict: 50.1 is red but exactly 50 stays orange, and 20.1 is orange but
    // exactly 20 falls to secondary.
    for (const Share& s : { Share { 50.1, NamedColor::Red }, Share { 50, NamedColor::Orange },
                            Share { 20.1, NamedColor::Orange }, Share { 20, NamedColor::Secondary } })
        EXPECT_EQ(shareColor(s.percent), s.color) << s.percent;

    // Each badge keeps the room of its widest realistic text; the owner and
    // the elapsed time keep theirs, unshown, until they are known.
    const QList<Badge> bare = badges(process(412, "editor", 50, 20.5), std::nullopt, std::nullopt, 8);
    // The last argument is the core count; badges always come in the order PID, CPU, RAM, owner,
    // elapsed time.
    ASSERT_EQ(bare.size(), 5);
    EXPECT_EQ(bare[0], (Badge { "number.square", "PID: 412", NamedColor::Secondary, "Process Identifier", { "PID: 9999999" } }));
    // A CPU share of exactly 50 is not above the red threshold, so the badge is orange.
    EXPECT_EQ(bare[1], (Badge { "cpu", "CPU: 50.0%", NamedColor::Orange, "Current CPU usage", { "CPU: 999.9%" } }));
    // RAM 20.5 is above 20, so it is orange; its room is fixed at 100.0% whatever the core count.
    EXPECT_EQ(bare[2], (Badge { "memorychip", "RAM: 20.5%", NamedColor::Orange, "Current RAM footprint", { "RAM: 100.0%" } }));
    EXPECT_FALSE(bare[3].shown);
    EXPECT_FALSE(bare[4].shown);
    const QList<Badge> full = badges(process(412, "editor", 1, 1), QStringLiteral("root"), QStringLiteral("01:02:03"), 16);
    ASSERT_EQ(full.size(), 5);
    EXPECT_EQ(full[1].room, QStringList { "CPU: 9999.9%" }); // 16 cores reach 1600 %
    // Known, the owner keeps the room of a middling name or its own, the wider.
    EXPECT_EQ(bare[3].room, QStringList { "Nnnnnnnnnnn" });
    EXPECT_EQ(full[3], (Badge { "person.crop.circle", "root", NamedColor::Secondary, "Process Owner", { "Nnnnnnnnnnn", "root" } }));
    const QList<Badge> named = badges(process(412, "editor", 1, 1), QStringLiteral("Christopher Robinson"), std::nullopt, 8);
    EXPECT_EQ(named[3].room, (QStringList { "Nnnnnnnnnnn", "Christopher Robinson" }));
    EXPECT_EQ(full[4], (Badge { "clock", "01:02:03", NamedColor::Secondary, "Elapsed uptime", { "99-23:59:59" } }));
    // One core reaches 100 % and nine reach 900 %, both three digits before the point; ten cores
    // reach 1000 %, which needs a fourth.
    EXPECT_EQ(widestShare(1), QStringLiteral("999.9%"));
    EXPECT_EQ(widestShare(9), QStringLiteral("999.9%"));
    EXPECT_EQ(widestShare(10), QStringLiteral("9999.9%"));
}

TEST(ProcessInsightPresenterTest, SystemInformationLeavesOutWhatIsNotKnown)
{
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    // The fields are machine, processor, physical cores, OS name, OS version and an unknown
    // screen; the OS name becomes a cell title and the version its value.
    MachineFacts facts { "Board 14", "Test CPU", 8, "TestOS", "12 (test)", std::nullopt };
    const auto titles = [&] {
        QStringList result;
        for (const InfoCell& cell : systemInformation(monitor, facts))
            result.append(cell.title);
        return result;
    };
    const auto value = [&](const QString& title) {
        for (const InfoCell& cell : systemInformation(monitor, facts)) {
            if (cell.title == title)
                return cell.value;
        }
        return QString();
    };
    monitor.diskFree = 201e9;
    // Without a screen size or battery readings, the Display and Battery cells are left out
    // entirely rather than shown empty.
    EXPECT_EQ(titles(), (QStringList { "Machine", "Processor", "Memory", "Cores", "TestOS", "Disk Free" }));
    EXPECT_EQ(value("Cores"), QStringLiteral("8 Cores"));
    facts.physicalCores = 1;
    // One core takes the singular form.
    EXPECT_EQ(value("Cores"), QStringLiteral("1 Core"));
    facts.physicalCores = 8;
    EXPECT_EQ(value("TestOS"), QStringLiteral("12 (test)"));
    // Disk space is counted in decimal units: 201e9 bytes shows as 201 GB.
    EXPECT_EQ(value("Disk Free"), QStringLiteral("201 GB"));

    struct Memory {
        double bytes;
        const char* text;
    };
    // Memory is counted in binary units and rounded: 16e9 bytes is about 14.9 GiB and shows as 15
    // GB, while exact multiples of 2^30 show their whole value.
    for (const Memory& m : { Memory { 16.0 * 1073741824.0, "16 GB" }, Memory { 24.0 * 1073741824.0, "24 GB" },
                             Memory { 16e9, "15 GB" } }) {
        monitor.ramTotal = m.bytes;
        EXPECT_EQ(value("Memory"), QString::fromLatin1(m.text));
    }

    facts.screen = QSize(1920, 1080);
    monitor.batteryPercentage = std::optional<int>(76);
    monitor.batteryHealth = std::optional<int>(91);
    // Display slots in after the OS cell, and the battery cells come after Disk Free.
    EXPECT_EQ(titles(), (QStringList { "Machine", "Processor", "Memory", "Cores", "TestOS", "Display", "Disk Free",
                                       "Battery", "Health" }));
    EXPECT_EQ(value("Display"), QStringLiteral("1920x1080"));
    monitor.batteryCycleCount = std::optional<int>(120);
    // A known cycle count adds a tenth cell after the nine above.
    EXPECT_EQ(titles().size(), 10);
    EXPECT_EQ(value("Battery Cycles"), QStringLiteral("120"));
    const auto batterySymbol = [&] {
        for (const InfoCell& cell : systemInformation(monitor, facts)) {
            if (cell.title == QLatin1String("Battery"))
                return cell.symbol;
        }
        return QString();
    };
    // At 76 percent the symbol is battery.100; charging appends .bolt to the same name.
    EXPECT_EQ(batterySymbol(), QStringLiteral("battery.100"));
    monitor.isBatteryCharging = true;
    EXPECT_EQ(batterySymbol(), QStringLiteral("battery.100.bolt"));

    // Every cell draws a symbol the application ships.
    for (bool charging : { false, true }) {
        monitor.isBatteryCharging = charging;
        for (const InfoCell& cell : systemInformation(monitor, facts))
            EXPECT_TRUE(SymbolCatalog::contains(cell.symbol)) << cell.title.toStdString() << ": " << cell.symbol.toStdString();
    }
}
