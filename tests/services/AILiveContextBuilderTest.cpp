/*
 * Checks that building the AI live context from a started monitor copies what the monitor has
 * published. That covers the top five processes by CPU, the full process list in the sampler's
 * order, the CPU history, the thermal state text and the memory figures. The fake samplers are
 * loaded first. Then one rate-limited refresh runs, and the test waits for its CPU publication
 * before building.
 */
#include "monitoring/MonitorHarness.h"
#include "services/AILiveContextBuilder.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

using namespace monitortest;

TEST(AILiveContextBuilderTest, CopiesTheMonitorsPublishedValuesByTheWireMapping)
{
    MonitorHarness h;
    FakeMonitoringSamplers::Readings readings;
    readings.cpu = 37.5;
    // Estimate says warning, the system says critical: the context carries the system's level.
    readings.ram = { 4e9, 3e9, 2e9, 1e9, 5e8, 16e9, 61.5, MemoryPressureLevel::warning };
    readings.kernelLevel = MemoryPressureLevel::critical;
    readings.thermalState = 2;
    // The seven processes p0..p6 have CPU 0, 10, …, 60 and resident sizes of 1 to 7 MiB, so the
    // top five by CPU run from p6 at 60 down to p2 at 20.
    for (int i = 0; i < 7; ++i)
        readings.processes.append(process(100 + i, QStringLiteral("p%1").arg(i).toUtf8().constData(), 10.0 * i, 1.0,
                                          quint64(1048576) * (i + 1)));
    h.samplers->set(readings);
    SystemMonitor& monitor = h.start(false);

    // Counting publications lets the test build only after the refresh has published, so the
    // context reflects these readings.
    int publications = 0;
    const auto subscription = monitor.cpuUsage.subscribe([&](double) { ++publications; });
    monitor.refreshRateLimitedMetrics();
    ASSERT_TRUE(testsupport::LocalHttpServer::waitUntil([&] { return publications == 1; }));
    QCoreApplication::processEvents(); // let the publication finish

    const AILiveContext context = AILiveContextBuilder::build(monitor);
    ASSERT_EQ(context.topCPU.size(), 5u);
    EXPECT_EQ(context.topCPU[0].name, QStringLiteral("p6"));
    EXPECT_DOUBLE_EQ(context.topCPU[0].cpuUsage, 60.0);
    EXPECT_EQ(context.topCPU[0].residentBytes, quint64(7) * 1048576);
    EXPECT_EQ(context.topCPU[4].name, QStringLiteral("p2"));
    ASSERT_EQ(context.allProcesses.size(), 7u);
    EXPECT_EQ(context.allProcesses[0].name, QStringLiteral("p0")); // the sampler's order
    EXPECT_EQ(context.allProcesses[6].residentBytes, quint64(7) * 1048576);
    // A single refresh leaves a history of one sample, the 37.5 set above.
    EXPECT_EQ(context.cpuHistory, std::vector<double> { 37.5 });
    EXPECT_EQ(context.thermalState, monitor.thermalState.get());
    EXPECT_EQ(context.thermalState, QStringLiteral("Serious"));
    EXPECT_EQ(context.memoryPressureLevel, MemoryPressureLevel::critical);
    EXPECT_DOUBLE_EQ(context.memoryPressurePercentage, 61.5);
    EXPECT_DOUBLE_EQ(context.ramFree, 4e9);
    EXPECT_DOUBLE_EQ(context.ramSwap, 5e8);
}
