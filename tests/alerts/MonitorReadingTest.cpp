// The status summary and the weekly report read the live monitor.
#include "alerts/StatusSummaryEngine.h"
#include "alerts/WeeklyReportEngine.h"

#include "alerts/QtPrinters.h"
#include "monitoring/MonitorHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorReading, SummaryAndReportTakeTheMonitorsValues)
{
    monitortest::MonitorHarness harness;
    testsupport::FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    SystemMonitor& monitor = harness.start(false);
    monitor.thermalState = QStringLiteral("Fair");
    monitor.memoryPressureLevel = MemoryPressureLevel::warning;
    // 2147483648 bytes is 2^31 and is shown below as 2.0 GB, so the summary divides by 2^30.
    monitor.ramSwap = 2147483648.0;
    monitor.cpuUsage = 99;
    monitor.topCPU = { monitortest::process(7, "make", 97, 1) };
    monitor.topRAM = { monitortest::process(8, "cc", 1, 40, 1 << 30) };
    monitor.batteryPercentage = 10;
    monitor.isBatteryCharging = false;
    monitor.batteryTimeRemaining = 33;
    monitor.batteryHealth = 81;
    monitor.batteryCycleCount = 640;
    monitor.diskTotal = 100e9;
    monitor.diskFree = 2e9;

    const auto state = StatusSummaryEngine::stateOf(monitor);
    EXPECT_EQ(state.thermalState, "Fair");
    EXPECT_EQ(state.topRAM.first().name, "cc");
    EXPECT_EQ(state.batteryTimeRemaining, 33);
    EXPECT_EQ(state.diskFree, 2e9);
    // Elevated memory pressure is reported ahead of the 99% CPU and the 10% battery set above.
    EXPECT_EQ(StatusSummaryEngine::summarize(monitor), "Memory pressure elevated. 2.0 GB swapped to disk.");
    monitor.memoryPressureLevel = MemoryPressureLevel::normal;
    // With pressure back to normal the busiest process leads, its name wrapped in direction marks.
    EXPECT_EQ(StatusSummaryEngine::summarize(monitor),
              QString::fromUtf8("\u200E\u2068make\u2069 is using 97.0% CPU, keeping your computer busy."));
    monitor.cpuUsage = 20;
    // Once CPU drops to 20, the low battery and its 33 minutes remaining are reported.
    EXPECT_EQ(StatusSummaryEngine::summarize(monitor), QString::fromUtf8("10% battery \u2014 about 33 minutes remaining."));

    // The weekly report's state takes the disk and battery health figures from the same monitor.
    const auto weekly = WeeklyReportEngine::stateOf(monitor);
    EXPECT_EQ(weekly.diskFree, 2e9);
    EXPECT_EQ(weekly.batteryHealth, 81);
    EXPECT_EQ(weekly.batteryCycleCount, 640);
}

} // namespace
