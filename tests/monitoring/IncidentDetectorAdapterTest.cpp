// A monitor's cycles reaching the real incident detector and history
// database: sustained load opens an incident, the stored rows feed its
// evidence and a confirmed recovery ends it.
#include "history/DatabaseManager.h"
#include "incidents/DatabaseIncidentPersistence.h"
#include "incidents/IncidentDetector.h"
#include "monitoring/DatabaseHistoryStore.h"
#include "monitoring/IncidentDetectorAdapter.h"

#include "MonitorHarness.h"

#include <gtest/gtest.h>

using namespace monitortest;

// Wires a real history database, its incident persistence and a detector with every rule enabled
// into the harness in place of the recording history and incident neighbours, so each published
// cycle goes through the adapter into stored rows.
TEST(IncidentDetectorAdapter, SustainedLoadFromTheMonitorBecomesAStoredIncident)
{
    QTemporaryDir folder;
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(database.isOpen());
    DatabaseIncidentPersistence persistence(database);
    IncidentDetector detector(persistence, [] { return IncidentRuleConfiguration::allEnabled; });

    MonitorHarness h;
    h.collaborators.history = std::make_shared<DatabaseHistoryStore>(database);
    h.collaborators.incidents = std::make_shared<IncidentDetectorAdapter>(detector);
    // start(false) builds the monitor without its own loop, so the test drives each cycle itself
    // through publish().
    SystemMonitor& monitor = h.start(false);

    SystemMonitor::CycleResults cycle;
    cycle.ram.estimatedPressurePercentage = 30;
    cycle.processes = { process(9, "compiler", 97, 4, 1 << 20) };
    // Each pass moves the fake clock 2 seconds before publishing. runFor(97, 70) therefore
    // publishes 35 cycles at 97% CPU, and runFor(10, 100) publishes 50 cycles at 10%.
    const auto runFor = [&](double cpu, int seconds) {
        cycle.cpuUsage = cpu;
        for (int elapsed = 0; elapsed < seconds; elapsed += 2) {
            h.clock.advance(2);
            monitor.publish(cycle);
        }
    };

    // Seventy seconds of sustained load must leave exactly one active CPU incident naming the top
    // process.
    runFor(97, 70);
    std::vector<PerformanceIncident> incidents = database.fetchIncidents();
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_TRUE(incidents[0].isActive());
    EXPECT_EQ(incidents[0].kind, IncidentKind::cpu);
    EXPECT_EQ(incidents[0].topCPUProcess, QStringLiteral("compiler"));
    EXPECT_GE(incidents[0].peakCPU, 97);

    // The recovery must end that same row rather than add one, and its sample count must come from
    // the stored history rows.
    runFor(10, 100);
    incidents = database.fetchIncidents();
    ASSERT_EQ(incidents.size(), 1u);
    EXPECT_TRUE(incidents[0].hasConfirmedRecovery());
    EXPECT_GT(incidents[0].sampleCount, 0);
}
