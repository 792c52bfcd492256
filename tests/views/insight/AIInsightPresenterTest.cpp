/*
 * Checks AIInsightPresenter's presentation functions against a started MonitorHarness whose
 * SystemMonitor fields the tests set directly. It covers the header title and badges for each kind
 * of insight, when manage-process is offered, the severity style, how AnswerDocument splits an
 * answer into blocks, and the one-line system context. Each test builds its own harness, so values
 * set in one test do not leak into another. Table rows run under SCOPED_TRACE or stream their
 * input, so a failing row names itself.
 */
#include "monitoring/MonitorHarness.h"
#include "platform/RunningSystem.h"
#include "views/insight/AIInsightPresenter.h"
#include "views/insight/AnswerDocument.h"

#include <gtest/gtest.h>

using namespace AIInsightPresenter;
using monitortest::process;

namespace {

// Builds a live insight with no display text; usage is optional so that system subjects can be
// made without one.
SelectedInsight live(InsightMetricType type, std::optional<QString> usage = std::nullopt)
{
    return SelectedInsight(std::move(type), std::move(usage), InsightContextMode::live, std::nullopt);
}

// Builds a historical snapshot; usage and display may each be absent, which the header rows use to
// test falling back from display to usage to nothing.
SelectedInsight snapshot(InsightMetricType type, std::optional<QString> usage, std::optional<QString> display)
{
    return SelectedInsight(std::move(type), std::move(usage), InsightContextMode::historicalSnapshot, std::move(display));
}

} // namespace

TEST(AIInsightPresenterTest, HeaderTitleAndBadgesFollowTheRequestAndTheLiveValues)
{
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    // Both processes are named "editor", and the live CPU row expects 12.5%, so the badge comes
    // from the first listed entry and not from the busier one.
    monitor.allProcesses = QList<ProcessDetail> { process(1, "editor", 12.5, 30.25), process(2, "editor", 99, 99) };
    monitor.memoryPressureLevel = MemoryPressureLevel::warning;
    // This value appears as "estimate: 62%" in the memory pressure badge, so the percentage is
    // rounded to a whole number.
    monitor.memoryPressurePercentage = 61.6;
    monitor.thermalState = QStringLiteral("Serious");
    // The memory pressure badge starts with the running system's name, so the expected text is
    // built from it at run time.
    const QString os = RunningSystem::name();

    struct Case {
        const char* what;
        SelectedInsight insight;
        QString title;
        QStringList texts;
    };
    // Every snapshot row gets the same title, whatever its metric. For a live process that has
    // exited, the RAM badge falls back to the request's "8.0%". A battery badge shows its
    // percentage when one is given and the usage "u" otherwise.
    const Case cases[] = {
        { "snapshot uses its display text", snapshot(InsightMetricType::processCPU("editor"), "91%", "CPU spike 91%"),
          "Incident AI Explanation", { "CPU spike 91%" } },
        { "snapshot falls back to usage", snapshot(InsightMetricType::processRAM("x"), "3 GB", std::nullopt),
          "Incident AI Explanation", { "3 GB" } },
        { "snapshot with neither", snapshot(InsightMetricType::processRAM("x"), std::nullopt, std::nullopt),
          "Incident AI Explanation", {} },
        { "live CPU reads the first listed process", live(InsightMetricType::processCPU("editor"), "1.0%"), "Top CPU",
          { "12.5%" } },
        { "live RAM of an exited process", live(InsightMetricType::processRAM("gone"), "8.0%"), "Top RAM", { "8.0%" } },
        { "identity", live(InsightMetricType::processIdentity("editor"), "7%"), "Process", { "7%" } },
        { "memory pressure", live(InsightMetricType::systemMemoryPressure("Warning")), "Memory Pressure",
          { os + QStringLiteral(": Warning \u00B7 estimate: 62%") } },
        { "thermal", live(InsightMetricType::systemThermal("x")), "Thermal State", { "Serious" } },
        { "battery with a percentage", live(InsightMetricType::systemBattery("Good", 80, 10, 95), "u"),
          "Battery Health", { "80%" } },
        { "battery without", live(InsightMetricType::systemBattery("Good", std::nullopt, std::nullopt, std::nullopt), "u"),
          "Battery Health", { "u" } },
    };
    // Every badge carries the same symbol and the Secondary colour; only the texts and the title
    // vary by row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(headerTitle(c.insight), c.title);
        QStringList texts;
        for (const Badge& badge : headerBadges(c.insight, monitor)) {
            texts.append(badge.text);
            EXPECT_EQ(badge.symbol, QStringLiteral("waveform.path.ecg"));
            EXPECT_EQ(badge.color, NamedColor::Secondary);
        }
        EXPECT_EQ(texts, c.texts);
    }
    // In these checks, manage-process is offered only for live CPU and RAM subjects, never for
    // identity or for a snapshot.
    EXPECT_TRUE(showsManageProcess(live(InsightMetricType::processCPU("a"))));
    EXPECT_TRUE(showsManageProcess(live(InsightMetricType::processRAM("a"))));
    EXPECT_FALSE(showsManageProcess(live(InsightMetricType::processIdentity("a"))));
    EXPECT_FALSE(showsManageProcess(snapshot(InsightMetricType::processCPU("a"), std::nullopt, std::nullopt)));
    EXPECT_EQ(subjectStyle(InsightMetricType::Kind::processCPU).color, NamedColor::Blue);
    EXPECT_EQ(subjectStyle(InsightMetricType::Kind::processCPU).symbol, QStringLiteral("cpu"));
}

TEST(AIInsightPresenterTest, WholeSystemBadgesColourTheCpuAboveHalfAndShowTheBatteryOnlyWhenKnown)
{
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    const SelectedInsight insight = live(InsightMetricType::systemDiagnosis());
    // At exactly 50.0 the CPU badge stays Secondary. At 50.4 it turns Red even though both values
    // print as 50%, so the colour comes from the raw value being above half, not from the rounded
    // text.
    monitor.cpuUsage = 50.0;
    QList<Badge> badges = headerBadges(insight, monitor);
    // Without a battery percentage only the CPU and RAM badges appear; setting one adds a third
    // badge at the end.
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0].text, QStringLiteral("CPU: 50%"));
    EXPECT_EQ(badges[0].color, NamedColor::Secondary);
    EXPECT_TRUE(badges[1].text.startsWith(QStringLiteral("RAM: ")));
    monitor.cpuUsage = 50.4;
    monitor.batteryPercentage = std::optional<int>(76);
    badges = headerBadges(insight, monitor);
    ASSERT_EQ(badges.size(), 3);
    EXPECT_EQ(badges[0].color, NamedColor::Red);
    EXPECT_EQ(badges[2].text, QStringLiteral("BAT: 76%"));
}

TEST(AIInsightPresenterTest, SeverityAndParagraphs)
{
    struct Severity {
        const char* text;
        const char* label;
        NamedColor color;
    };
    // Matching ignores case but not leading spaces: " critical" falls through to NOMINAL, as do
    // empty and unknown text.
    const Severity severities[] = {
        { "CRITICAL", "CRITICAL", NamedColor::Red }, { "Warning", "WARNING", NamedColor::Orange },
        { "notice", "NOTICE", NamedColor::Blue },    { " critical", "NOMINAL", NamedColor::Green },
        { "", "NOMINAL", NamedColor::Green },        { "nominal", "NOMINAL", NamedColor::Green },
    };
    for (const Severity& s : severities) {
        EXPECT_EQ(severityStyle(s.text).label, QString::fromLatin1(s.label)) << s.text;
        EXPECT_EQ(severityStyle(s.text).color, s.color) << s.text;
    }
    struct Blocks {
        const char* text;
        QStringList blocks;
    };
    // Two or more newlines end a block, blocks holding only blanks are dropped, and equal
    // neighbouring blocks are both kept.
    const Blocks cases[] = {
        // An empty document still has its one empty block, which draws nothing.
        { "", { "" } },
        { " \n \n", { "" } },
        { "A\n\nB", { "A", "B" } },
        { "A\n\n\nB", { "A", "B" } },
        { "A\n\n\n\nB", { "A", "B" } },
        { "Same\n\nSame", { "Same", "Same" } },
        { "A\n\n   \n\nB", { "A", "B" } },
    };
    for (const Blocks& c : cases) {
        AnswerDocument document;
        document.setAnswer(QString::fromLatin1(c.text));
        EXPECT_EQ(document.blockTexts(), c.blocks) << c.text;
    }
}

TEST(AIInsightPresenterTest, SystemContextLineHasEveryPieceInOrder)
{
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    // The facts carry what the monitor does not: the CPU model, the system name, the uptime and
    // the Bluetooth devices.
    SystemContextFacts facts;
    facts.cpuModel = QStringLiteral("Board, CPU");
    facts.systemName = QStringLiteral("TestOS");
    facts.uptimeSeconds = 0;
    monitor.ramTotal = 0.0; // divides by 1
    monitor.ramFree = 0.0;
    // With no top processes, no battery and zero uptime, the line leaves out the Top CPU and Top
    // RAM parts and says "Battery: N/A" and "Uptime: unknown". The Network part is only checked up
    // to its arrow.
    const QString bare = systemContext(monitor, facts);
    EXPECT_TRUE(bare.startsWith(QStringLiteral("CPU: 0.0% | RAM: 0.0% | TestOS memory pressure: Unavailable | "
                                               "counter estimate: 0% | Thermal: Nominal | Battery: N/A | Disk: 0% used"
                                               " | Network: \u2191")))
        << bare.toStdString();
    EXPECT_TRUE(bare.endsWith(QStringLiteral(" | Model: Board, CPU | Uptime: unknown"))) << bare.toStdString();

    monitor.cpuUsage = 12.34;
    monitor.ramTotal = 16e9;
    // RAM used is (16e9 - 6.24e9) / 16e9 = 61.0%, and disk used below is (100e9 - 38e9) / 100e9 =
    // 62%.
    monitor.ramFree = 6.24e9;
    monitor.topCPU = QList<ProcessDetail> { process(1, "compiler", 8.5, 1) };
    monitor.topRAM = QList<ProcessDetail> { process(2, "browser", 1, 12.1) };
    monitor.batteryPercentage = std::optional<int>(87);
    monitor.batteryHealth = std::optional<int>(95);
    monitor.batteryCycleCount = std::optional<int>(120);
    monitor.diskTotal = 100e9;
    monitor.diskFree = 38e9;
    // This prints as "27h": the leftover 100 seconds are dropped.
    facts.uptimeSeconds = 27 * 3600 + 100;
    BluetoothDevice a, b, c;
    a.name = QStringLiteral("mouse");
    a.batteryLevel = 40;
    b.name = QStringLiteral("keys");
    c.name = QStringLiteral("pad");
    c.batteryLevel = 55;
    // The count covers all three devices, and the lowest battery reported is the mouse's 40.
    facts.bluetoothDevices = { a, b, c };
    const QString full = systemContext(monitor, facts);
    EXPECT_TRUE(full.startsWith(QStringLiteral("CPU: 12.3% | RAM: 61.0% | TestOS memory pressure: Unavailable | "
                                               "counter estimate: 0% | Top CPU: compiler 8.5% | Top RAM: browser 12.1% | "
                                               "Thermal: Nominal | Battery: 87% (Health: 95%) (Cycles: 120) | "
                                               "Disk: 62% used | Network: \u2191")))
        << full.toStdString();
    EXPECT_TRUE(full.endsWith(QStringLiteral(" | Model: Board, CPU | Uptime: 27h | Bluetooth devices: 3 (lowest battery: 40%)")))
        << full.toStdString();
    // With every level at -1 the device count remains, but the lowest-battery part is left out.
    b.batteryLevel = -1;
    a.batteryLevel = -1;
    c.batteryLevel = -1;
    facts.bluetoothDevices = { a, b, c };
    EXPECT_TRUE(systemContext(monitor, facts).endsWith(QStringLiteral(" | Bluetooth devices: 3")));
}
