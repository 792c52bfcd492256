// The publishing step: what one cycle writes, in which order, and what it
// hands to the notifications, alerts, incident engine and history store.
#include "MonitorHarness.h"

#include <gtest/gtest.h>

using namespace monitortest;

namespace {

using Cycle = SystemMonitor::CycleResults;

// Builds a battery reading that is never charging, with the plug state, cycle count and health as
// given.
BatteryMonitor::BatteryDetails battery(int percentage, bool pluggedIn, std::optional<int> cycles = std::nullopt,
                                       std::optional<int> health = std::nullopt)
{
    BatteryMonitor::BatteryDetails details;
    details.percentage = percentage;
    details.isPluggedIn = pluggedIn;
    details.isCharging = false;
    details.cycleCount = cycles;
    details.healthPercent = health;
    return details;
}

// Yields a cycle with a RAM estimate of 18.75 and two processes. "beta" leads both the CPU list
// (30) and the memory list, and the assertions below look for that.
Cycle typicalCycle()
{
    Cycle cycle;
    cycle.cpuUsage = 42;
    cycle.ram = { 4e9, 3e9, 2e9, 1e9, 5e8, 16e9, 18.75, MemoryPressureLevel::normal };
    cycle.disk = { 100e9, 500e9 };
    cycle.network = { 1000, 2000 };
    cycle.processes = { process(1, "alpha", 10, 1, 100), process(2, "beta", 30, 2, 200) };
    return cycle;
}

QStringList namesOf(const QList<ProcessDetail>& processes)
{
    QStringList names;
    for (const ProcessDetail& p : processes)
        names.append(p.name);
    return names;
}

} // namespace

TEST(SystemMonitorPublishing, WritesAndCallsInTheFixedOrder)
{
    MonitorHarness h;
    FakeMonitoringSamplers::Readings readings;
    // The kernel level comes from the fake samplers, not from the cycle. Setting it to warning
    // here makes the publish step send a pressure notification.
    readings.kernelLevel = MemoryPressureLevel::warning;
    h.samplers->set(readings);
    SystemMonitor& m = h.start(false);
    // Recording is on, so the step also inserts a session sample after the recording check.
    h.recorded.history->recording = true;

    // Every published value logs its name into the same log as the calls.
    CallLog& log = *h.recorded.log;
    std::vector<Cancellable> subscriptions;
    // A generic lambda lets one helper watch properties of any value type. name is copied into the
    // callback because it points to a string literal.
    const auto watch = [&](auto& property, const char* name) {
        subscriptions.push_back(property.subscribe([&log, name](const auto&) { log.add(QString::fromLatin1(name)); }));
    };
    watch(m.cpuUsage, "cpuUsage");
    watch(m.ramFree, "ramFree");
    watch(m.ramActive, "ramActive");
    watch(m.ramWired, "ramWired");
    watch(m.ramCompressed, "ramCompressed");
    watch(m.ramSwap, "ramSwap");
    watch(m.ramTotal, "ramTotal");
    watch(m.diskFree, "diskFree");
    watch(m.diskTotal, "diskTotal");
    watch(m.diskSmartStatus, "diskSmartStatus");
    watch(m.diskModel, "diskModel");
    watch(m.batteryPercentage, "batteryPercentage");
    watch(m.isBatteryCharging, "isBatteryCharging");
    watch(m.isBatteryPluggedIn, "isBatteryPluggedIn");
    watch(m.isLowPowerModeEnabled, "isLowPowerModeEnabled");
    watch(m.batteryCycleCount, "batteryCycleCount");
    watch(m.batteryHealth, "batteryHealth");
    watch(m.batteryTimeRemaining, "batteryTimeRemaining");
    watch(m.cpuHistory, "cpuHistory");
    watch(m.networkHistory, "networkHistory");
    watch(m.uploadSpeed, "uploadSpeed");
    watch(m.downloadSpeed, "downloadSpeed");
    // requestedProcessSelection is watched but absent from the expected list, so publish must not
    // write it.
    watch(m.requestedProcessSelection, "requestedProcessSelection");
    watch(m.allProcesses, "allProcesses");
    watch(m.topCPU, "topCPU");
    watch(m.topRAM, "topRAM");
    watch(m.thermalState, "thermalState");
    watch(m.memoryPressurePercentage, "memoryPressurePercentage");
    watch(m.estimatedMemoryPressureLevel, "estimatedMemoryPressureLevel");
    watch(m.memoryPressureLevel, "memoryPressureLevel");
    int announcements = 0;
    // Counts objectWillChange signals so they can be compared with the number of value writes.
    QObject::connect(&m, &ObservableObject::objectWillChange, [&] { ++announcements; });

    Cycle cycle = typicalCycle();
    cycle.battery = battery(15, false, 300, 90);
    m.publish(cycle);

    // The order runs: plain values, with low-power mode ahead of the other battery fields; then
    // the histories and speeds, processes and pressure figures. Next come the pressure
    // notification, the state checks and the incident observation, then the low-battery notice.
    // The history row with its merge and the guarded session sample come last.
    const QStringList expected {
        "cpuUsage", "ramFree", "ramActive", "ramWired", "ramCompressed", "ramSwap", "ramTotal", "diskFree",
        "diskTotal", "diskSmartStatus", "diskModel", "isLowPowerModeEnabled",
        "batteryPercentage", "isBatteryCharging", "isBatteryPluggedIn", "batteryCycleCount", "batteryHealth",
        "batteryTimeRemaining",
        "cpuHistory", "networkHistory", "uploadSpeed", "downloadSpeed",
        "allProcesses", "topCPU", "topRAM",
        "memoryPressurePercentage", "estimatedMemoryPressureLevel", "memoryPressureLevel",
        "notifyMemoryPressure:Warning",
        "checkSystemState", "thermalState", "checkThermalState:Nominal", "checkBatteryLifecycle",
        "observe",
        "notifyLowBattery:15",
        "insertSnapshot", "recordPersistedObservation",
        "isRecording", "insertSessionSample",
    };
    EXPECT_EQ(log.calls, expected);
    // The 29 property names in the expected log match 29 announcements, one per write.
    EXPECT_EQ(announcements, 29); // every published value but the requested selection
    // The battery's 300 cycles are stored in the defaults under the last-known key.
    EXPECT_EQ(h.defaults.integer(SystemMonitor::lastKnownBatteryCycleCountKey), 300);

    // What the neighbours were given.
    const IncidentObservation& o = h.recorded.incidents->observed.at(0);
    // The observation takes its time and uptime from the harness clock, the kernel level from the
    // samplers, and its top-process fields from beta.
    EXPECT_EQ(o.timestamp, h.clock.now());
    EXPECT_EQ(o.systemUptime, h.clock.uptime());
    EXPECT_EQ(o.cpuUsage, 42);
    EXPECT_EQ(o.memoryPressureState, MemoryPressureLevel::warning);
    EXPECT_EQ(o.estimatedMemoryPressure, 18.75);
    EXPECT_EQ(o.thermalState, QStringLiteral("Nominal"));
    EXPECT_EQ(o.uploadSpeed, 1000);
    EXPECT_EQ(o.downloadSpeed, 2000);
    EXPECT_EQ(o.batteryPercentage, 15);
    EXPECT_EQ(o.isCharging, false);
    EXPECT_EQ(o.topCPUProcess, QStringLiteral("beta"));
    EXPECT_EQ(o.topCPUUsage, 30);
    EXPECT_EQ(o.topRAMProcess, QStringLiteral("beta"));
    EXPECT_EQ(o.topRAMBytes, 200u);
    // The persisted observation equals the live one, because this first cycle also stores a
    // history row.
    EXPECT_EQ(h.recorded.incidents->persisted.at(0), o);

    const SnapshotRow& row = h.recorded.history->snapshots.at(0);
    EXPECT_EQ(row.cpu, 42);
    EXPECT_EQ(row.ram, 18.75); // the estimated pressure, not the used share
    EXPECT_EQ(row.pressure, 18.75);
    EXPECT_EQ(row.diskFree, 100e9);
    EXPECT_EQ(row.pressureState, MemoryPressureLevel::warning);
    EXPECT_EQ(row.batteryPercentage, 15);
    EXPECT_EQ(row.topRAMBytes, 200u);
    EXPECT_EQ(row.timestamp, o.timestamp);

    // The session sample also carries the estimate as its RAM figure, plus beta's CPU use and the
    // thermal text.
    const SessionRow& sample = h.recorded.history->sessionSamples.at(0);
    EXPECT_EQ(sample.ram, 18.75);
    EXPECT_EQ(sample.topCpuName, QStringLiteral("beta"));
    EXPECT_EQ(sample.topCpuUsage, 30);
    EXPECT_EQ(sample.thermal, QStringLiteral("Nominal"));

    // The alerts receive the top memory process, the process count, and the battery's cycles and
    // health.
    EXPECT_EQ(h.recorded.alerts->lastTopRam->name, QStringLiteral("beta"));
    EXPECT_EQ(h.recorded.alerts->lastProcessCount, 2);
    EXPECT_EQ(h.recorded.alerts->lastCycles, 300);
    EXPECT_EQ(h.recorded.alerts->lastHealth, 90);
}

TEST(SystemMonitorPublishing, StoresAHistoryRowEveryTenSecondsOrWhenTheClockWentBack)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    h.recorded.history->recording = true;
    struct Step {
        double clockMove;
        bool rowStored;
    };
    // The steps show the rule: a row is stored once at least 10 s have passed since the last
    // stored row, or whenever the clock moves backwards. At 19.9 s only 9.9 s have passed since
    // the row at 10 s, so nothing is stored.
    const Step steps[] = {
        { 0, true },      // the first cycle always stores one
        { 5, false },
        { 5, true },      // exactly 10 s
        { 9.9, false },
        { 0.2, true },
        { -3600, true },  // the clock was set back
        { 1, false },
        { 10, true },
    };
    int cycle = 0;
    for (const Step& step : steps) {
        // The clock moves by the step's seconds before each publish; negative moves set it back.
        h.clock.advance(step.clockMove);
        const auto before = h.recorded.history->snapshots.size();
        m.publish(typicalCycle());
        EXPECT_EQ(h.recorded.history->snapshots.size() - before, step.rowStored ? 1u : 0u) << "cycle " << cycle;
        ++cycle;
    }
    // Every stored row is merged into the incident engine right after it;
    // session samples go on every cycle.
    EXPECT_EQ(h.recorded.log->count("recordPersistedObservation"), 5);
    // Session samples and observations, unlike rows, come on all eight cycles.
    EXPECT_EQ(h.recorded.history->sessionSamples.size(), std::size(steps));
    EXPECT_EQ(h.recorded.incidents->observed.size(), std::size(steps));
}

TEST(SystemMonitorPublishing, APrimingCycleShowsAndStoresNoCpuFigureAndTheNextStoresTheFirstRow)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    h.recorded.history->recording = true;
    m.cpuUsage = 7; // whatever the figure showed before: the priming cycle leaves it

    Cycle priming = typicalCycle();
    // A null CPU figure marks the priming cycle. It sends no system check, observation, history
    // row or session sample, and adds no CPU history entry.
    priming.cpuUsage = std::nullopt;
    m.publish(priming);

    const CallLog& log = *h.recorded.log;
    for (const char* call : { "checkSystemState", "observe", "insertSnapshot", "recordPersistedObservation",
                              "insertSessionSample" })
        EXPECT_EQ(log.count(QString::fromLatin1(call)), 0) << call;
    EXPECT_EQ(m.cpuUsage.get(), 7);
    EXPECT_TRUE(m.cpuHistory->isEmpty());
    // Everything else of the cycle is published as usual.
    EXPECT_EQ(m.ramTotal.get(), 16e9);
    EXPECT_EQ(m.diskFree.get(), 100e9);
    EXPECT_EQ(namesOf(m.topCPU), (QStringList { "beta", "alpha" }));
    EXPECT_EQ(m.thermalState.get(), QStringLiteral("Nominal"));
    EXPECT_EQ(log.count(QStringLiteral("checkThermalState:Nominal")), 1);

    // The next cycle, within the same second, stores the first row.
    m.publish(typicalCycle());
    // The clock hasn't moved, yet a row is stored: the priming cycle stored none, so the
    // ten-second spacing has no earlier row to measure from.
    ASSERT_EQ(h.recorded.history->snapshots.size(), 1u);
    EXPECT_EQ(h.recorded.history->snapshots.front().cpu, 42);
    EXPECT_EQ(h.recorded.history->sessionSamples.size(), 1u);
    ASSERT_EQ(h.recorded.incidents->observed.size(), 1u);
    EXPECT_EQ(h.recorded.incidents->observed.front().cpuUsage, 42);
    EXPECT_EQ(log.count(QStringLiteral("checkSystemState")), 1);
    EXPECT_EQ(m.cpuUsage.get(), 42);
    // The CPU history gets its first entry only on this cycle.
    EXPECT_EQ(m.cpuHistory.get(), (QList<double> { 42 }));
}

TEST(SystemMonitorPublishing, NoSessionSampleWhileNotRecording)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    m.publish(typicalCycle());
    EXPECT_TRUE(h.recorded.history->sessionSamples.empty());
    // The recording state is queried once per cycle even while recording is off.
    EXPECT_EQ(h.recorded.log->count("isRecording"), 1);
}

TEST(SystemMonitorPublishing, HistoriesKeepTheLatestSixty)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    Cycle cycle = typicalCycle();
    // Sixty cycles fill both histories to their limit.
    for (int i = 0; i < 60; ++i) {
        cycle.cpuUsage = i;
        cycle.network = { double(i), double(1000 + i) };
        m.publish(cycle);
    }
    ASSERT_EQ(m.cpuHistory->size(), 60);

    // A full history loses its oldest entry, then gains the newest: two changes.
    QList<qsizetype> sizesDelivered;
    // The callback runs on each change, so the delivered sizes expose the drop and the append as
    // two separate writes.
    const auto subscription = m.cpuHistory.subscribe([&](const QList<double>& h) { sizesDelivered.append(h.size()); });
    cycle.cpuUsage = 60;
    cycle.network = { 60, 1060 };
    m.publish(cycle);

    EXPECT_EQ(sizesDelivered, (QList<qsizetype> { 59, 60 }));
    EXPECT_EQ(m.cpuHistory->size(), 60);
    // After the 61st cycle the oldest value, 0, is gone, leaving 1 to 60.
    EXPECT_EQ(m.cpuHistory->first(), 1);
    EXPECT_EQ(m.cpuHistory->last(), 60);
    EXPECT_EQ(m.networkHistory->size(), 60);
    EXPECT_EQ(m.networkHistory->first(), (SystemMonitor::NetworkSample { 1, 1001 }));
    EXPECT_EQ(m.networkHistory->last(), (SystemMonitor::NetworkSample { 60, 1060 }));
}

TEST(SystemMonitorPublishing, LeadersAreTheFirstFiveByAStableSort)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    Cycle cycle = typicalCycle();
    // Ties keep list order. b and e share 9, and b comes first; a, c and g tie at 5, and only a
    // and c fit in the five. In the memory list, b, c and g tie at 3.
    cycle.processes = { process(1, "a", 5, 1), process(2, "b", 9, 3), process(3, "c", 5, 3), process(4, "d", 1, 7),
                        process(5, "e", 9, 0), process(6, "f", 7, 2), process(7, "g", 5, 3) };
    m.publish(cycle);
    EXPECT_EQ(namesOf(m.allProcesses), (QStringList { "a", "b", "c", "d", "e", "f", "g" }));
    EXPECT_EQ(namesOf(m.topCPU), (QStringList { "b", "e", "f", "a", "c" }));
    EXPECT_EQ(namesOf(m.topRAM), (QStringList { "d", "b", "c", "g", "f" }));

    // With fewer than five processes, every process is listed, still sorted.
    cycle.processes = { process(1, "x", 1, 1), process(2, "y", 3, 0), process(3, "z", 2, 2) };
    m.publish(cycle);
    EXPECT_EQ(namesOf(m.topCPU), (QStringList { "y", "z", "x" }));
    EXPECT_EQ(namesOf(m.topRAM), (QStringList { "z", "x", "y" }));
}

TEST(SystemMonitorPublishing, WithoutProcessesTheNeighboursGetNoNames)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    h.recorded.history->recording = true;
    Cycle cycle = typicalCycle();
    cycle.processes.clear();
    m.publish(cycle);

    EXPECT_TRUE(m.topCPU->isEmpty());
    EXPECT_TRUE(m.topRAM->isEmpty());
    const IncidentObservation& o = h.recorded.incidents->observed.at(0);
    EXPECT_EQ(o.topCPUProcess, std::nullopt);
    EXPECT_EQ(o.topCPUUsage, 0);
    EXPECT_EQ(o.topRAMProcess, std::nullopt);
    EXPECT_EQ(o.topRAMBytes, 0u);
    EXPECT_EQ(h.recorded.history->snapshots.at(0).topCPUProcess, std::nullopt);
    EXPECT_EQ(h.recorded.history->sessionSamples.at(0).topCpuName, QString());
    EXPECT_EQ(h.recorded.history->sessionSamples.at(0).topCpuUsage, 0);
    EXPECT_FALSE(h.recorded.alerts->lastTopCpu.has_value());
}

TEST(SystemMonitorPublishing, NotifiesEachChangeIntoAnElevatedKernelLevel)
{
    using L = MemoryPressureLevel;
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    // A notice is sent each time the level moves into warning or critical from a different level:
    // cycles 3, 5, 6 and 8. A repeated warning in cycle 4 and a fall to normal send nothing.
    const L levels[] = { L::unavailable, L::normal, L::warning, L::warning, L::critical, L::warning, L::normal, L::warning };
    QStringList notified;
    int cycle = 1;
    for (L level : levels) {
        auto readings = h.samplers->readings();
        readings.kernelLevel = level;
        h.samplers->set(readings);
        const int before = h.recorded.log->count("notifyMemoryPressure");
        m.publish(typicalCycle());
        if (h.recorded.log->count("notifyMemoryPressure") > before)
            notified.append(QString::number(cycle) + QLatin1Char(':') + MemoryPressureLevels::label(level));
        EXPECT_EQ(m.memoryPressureLevel, level);
        ++cycle;
    }
    EXPECT_EQ(notified, (QStringList { "3:Warning", "5:Critical", "6:Warning", "8:Warning" }));
}

TEST(SystemMonitorPublishing, BatteryCycleCountIsRecordedAndNeverGoesDown)
{
    struct Case {
        std::optional<qlonglong> stored;
        std::optional<int> count;
        qlonglong storedAfter;
        const char* notification; // nullptr: none
    };
    // With no stored count, the first reading is stored without a notice. A rise from 500 to 501
    // stores 501 and sends the old count, the new count and the health of 87. An equal count, a
    // lower count or no count leaves the stored value alone. A stored -3 is kept even against 10,
    // with no notice.
    const Case cases[] = {
        { std::nullopt, 412, 412, nullptr },
        { 500, 501, 501, "notifyBatteryCycleIncreased:500:501:87" },
        { 501, 501, 501, nullptr },
        { 600, 12, 600, nullptr },
        { 500, std::nullopt, 500, nullptr },
        { -3, 10, -3, nullptr },
    };
    for (const Case& c : cases) {
        MonitorHarness h;
        if (c.stored)
            h.defaults.setInteger(SystemMonitor::lastKnownBatteryCycleCountKey, *c.stored);
        SystemMonitor& m = h.start(false);
        Cycle cycle = typicalCycle();
        cycle.battery = battery(80, true, c.count, 87);
        m.publish(cycle);
        const QString label = QStringLiteral("stored %1, count %2")
                                  .arg(c.stored.value_or(0))
                                  .arg(c.count ? QString::number(*c.count) : QStringLiteral("none"));
        EXPECT_EQ(h.defaults.integer(SystemMonitor::lastKnownBatteryCycleCountKey), c.storedAfter)
            << label.toStdString();
        const int notifications = h.recorded.log->count("notifyBatteryCycleIncreased");
        EXPECT_EQ(notifications, c.notification ? 1 : 0) << label.toStdString();
        if (c.notification) {
            EXPECT_TRUE(h.recorded.log->calls.contains(QString::fromLatin1(c.notification))) << label.toStdString();
        }
    }
}

TEST(SystemMonitorPublishing, WithoutABatteryNothingOfTheBatteryIsWrittenOrNotified)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    // Counts writes to three battery properties over three cycles that have no battery reading.
    int batteryWrites = 0;
    const auto s1 = m.batteryPercentage.subscribe([&](const auto&) { ++batteryWrites; });
    const auto s2 = m.isBatteryPluggedIn.subscribe([&](const auto&) { ++batteryWrites; });
    const auto s3 = m.batteryHealth.subscribe([&](const auto&) { ++batteryWrites; });
    for (int i = 0; i < 3; ++i)
        m.publish(typicalCycle());
    EXPECT_EQ(batteryWrites, 0);
    EXPECT_EQ(m.batteryPercentage.get(), std::nullopt);
    EXPECT_EQ(h.recorded.alerts->lastCycles, std::nullopt);
    EXPECT_EQ(h.recorded.alerts->lastHealth, std::nullopt);
    EXPECT_EQ(h.recorded.log->count("notifyLowBattery") + h.recorded.log->count("notifyBatteryDischarge"), 0);
    // The incident and history entries carry no battery figures either.
    EXPECT_EQ(h.recorded.incidents->observed.at(0).batteryPercentage, std::nullopt);
    EXPECT_EQ(h.recorded.history->snapshots.at(0).isCharging, std::nullopt);
}

TEST(SystemMonitorPublishing, ACycleWithoutBatteryKeepsTheEarlierValues)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    Cycle cycle = typicalCycle();
    cycle.battery = battery(64, true, 100, 95);
    m.publish(cycle);
    // The second cycle has no battery. Moving the clock 10 s makes it store a second history row
    // to inspect.
    cycle.battery.reset();
    h.clock.advance(10);
    m.publish(cycle);
    EXPECT_EQ(m.batteryPercentage.get(), 64);
    EXPECT_TRUE(m.isBatteryPluggedIn);
    EXPECT_EQ(m.batteryCycleCount.get(), 100);
    EXPECT_EQ(h.recorded.alerts->lastCycles, 100); // the published values
    EXPECT_EQ(h.recorded.incidents->observed.at(1).batteryPercentage, std::nullopt); // this cycle's sample
    EXPECT_EQ(h.recorded.history->snapshots.at(1).batteryPercentage, std::nullopt);
}

TEST(SystemMonitorPublishing, BatteryNotificationsFollowTheDischargeEvenWhileSwitchedOff)
{
    MonitorHarness h;
    SystemMonitor& m = h.start(false);
    // Each reading is on battery and not charging, so the discharge marks apply.
    const auto publishAt = [&](int percentage) {
        Cycle cycle = typicalCycle();
        cycle.battery = battery(percentage, false);
        m.publish(cycle);
    };
    // The marks shown fall on multiples of 10. Going from 55 to 45 passes 50 while notifications
    // are off, and that mark still counts as passed, so 44 sends nothing once they are back on.
    h.settings.notificationsEnabled = false;
    publishAt(55);
    publishAt(45); // crosses 50 unseen
    h.settings.notificationsEnabled = true;
    publishAt(44); // no new mark since 45
    publishAt(39); // crosses 40
    EXPECT_EQ(h.recorded.log->calls.filter(QStringLiteral("notify")),
              (QStringList { "notifyBatteryDischargeMilestone:40" }));

    // Low battery wins over the mark it crosses in the same cycle.
    publishAt(25);
    publishAt(19);
    EXPECT_EQ(h.recorded.log->calls.filter(QStringLiteral("notify")),
              (QStringList { "notifyBatteryDischargeMilestone:40", "notifyBatteryDischargeMilestone:30",
                             "notifyLowBattery:19" }));
}

TEST(SystemMonitorPublishing, ThermalStateTextsAndDriveFacts)
{
    MonitorHarness h;
    FakeMonitoringSamplers::Readings readings;
    readings.smartStatus = DiskMonitor::SMARTStatus::verified;
    readings.diskModel = QStringLiteral("Fast Disk");
    // The samplers report 2 as well, but the cycle's value sets the text: 2 reads "Serious" and 7
    // reads "Unknown", which is also what the thermal check receives. The drive status and model
    // come from the samplers' readings.
    readings.thermalState = 2;
    h.samplers->set(readings);
    SystemMonitor& m = h.start(false);
    Cycle cycle = typicalCycle();
    cycle.isLowPowerModeEnabled = true;
    cycle.thermalState = 2;
    m.publish(cycle);
    EXPECT_EQ(m.thermalState.get(), QStringLiteral("Serious"));
    EXPECT_EQ(m.diskSmartStatus, DiskMonitor::SMARTStatus::verified);
    EXPECT_EQ(m.diskModel.get(), QStringLiteral("Fast Disk"));
    EXPECT_TRUE(m.isLowPowerModeEnabled);

    cycle.thermalState = 7;
    m.publish(cycle);
    EXPECT_EQ(m.thermalState.get(), QStringLiteral("Unknown"));
    EXPECT_TRUE(h.recorded.log->calls.contains(QStringLiteral("checkThermalState:Unknown")));
}
