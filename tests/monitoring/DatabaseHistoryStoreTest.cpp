// A monitor on fake samplers writing into a real history database.
#include "history/DatabaseManager.h"
#include "monitoring/DatabaseHistoryStore.h"

#include "MonitorHarness.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace monitortest;

// Drives a started monitor one cycle at a time through the fake sleeper. The first cycle writes a
// history row, and a second cycle on an unmoved clock writes none. After the clock moves 10 s, two
// more cycles add one row between them, while the open session gets a sample in each.
TEST(DatabaseHistoryStore, MonitorStoresARowEveryTenSecondsAndSessionSamplesEveryCycle)
{
    QTemporaryDir folder;
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(database.isOpen());

    MonitorHarness h;
    h.collaborators.history = std::make_shared<DatabaseHistoryStore>(database);
    FakeMonitoringSamplers::Readings readings;
    readings.cpu = 37.5;
    readings.ram.estimatedPressurePercentage = 44;
    readings.ram.estimatedPressureLevel = MemoryPressureLevel::normal;
    readings.disk = { 123e9, 500e9 };
    readings.network = { 10, 20 };
    readings.processes = { process(7, "alpha", 12, 3, 4096) };
    readings.kernelLevel = MemoryPressureLevel::warning;
    readings.thermalState = 1;
    h.samplers->set(readings);
    SystemMonitor& monitor = h.start(true);
    int cycles = 0;
    // Each cpuUsage publication counts one finished cycle, which is how runCycle knows a cycle is
    // over.
    const auto subscription = monitor.cpuUsage.subscribe([&](double) { ++cycles; });
    // Cycle 1 starts on its own after start(). Each later cycle begins only when the sleep
    // blocking between cycles is woken.
    const auto runCycle = [&](int number) {
        if (number > 1)
            h.sleeper->wakeOne();
        ASSERT_TRUE(QTest::qWaitFor([&] { return cycles == number; }, 5000));
        // Waiting for `number` blocked sleeps ensures the monitor is idle again before the
        // database is read, so the row counts cannot race a write.
        ASSERT_TRUE(h.sleeper->waitForBlockedSleeps(number)); // idle again
    };
    // The window of 10 × 365 × 86400 seconds reaches back past every row written here.
    const auto rows = [&] { return database.fetchHistory(10LL * 365 * 86400); };

    runCycle(1);
    const qint64 start = h.clock.now().toSecsSinceEpoch();
    ASSERT_EQ(rows().size(), 1u);
    const SystemSnapshot row = rows().front();
    EXPECT_EQ(row.timestamp, start);
    EXPECT_EQ(row.cpuUsage, 37.5);
    // RAM usage and memory pressure both take the estimated percentage, 44. The stored pressure
    // state comes from the kernel level (warning), not the estimated level (normal).
    EXPECT_EQ(row.ramUsage, 44);
    EXPECT_EQ(row.memoryPressure, 44);
    EXPECT_EQ(row.diskFree, 123e9);
    EXPECT_EQ(row.uploadSpeed, 10);
    EXPECT_EQ(row.downloadSpeed, 20);
    EXPECT_EQ(row.memoryPressureState, MemoryPressureLevel::warning);
    // Thermal state 1 is expected as the text "Fair".
    EXPECT_EQ(row.thermalState, QStringLiteral("Fair"));
    EXPECT_EQ(row.topCPUProcess, QStringLiteral("alpha"));
    EXPECT_EQ(row.topCPUUsage, 12);

    runCycle(2); // within 10 s: no row
    EXPECT_EQ(rows().size(), 1u);

    // The session is opened before the clock moves, so cycles 3 and 4 each add a sample to it.
    const std::optional<int64_t> session = database.startSession(QStringLiteral("Build"));
    ASSERT_TRUE(session);
    h.clock.advance(10);
    runCycle(3);
    runCycle(4);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.back().timestamp, start + 10);
    const auto samples = database.fetchSessionSamples(*session);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples.front().topCPUProcess, QStringLiteral("alpha"));
    EXPECT_EQ(samples.front().memoryPressure, 44);
}
