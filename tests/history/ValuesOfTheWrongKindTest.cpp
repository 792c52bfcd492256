#include "HistoryTestSupport.h"

#include <cmath>

using historytest::RawDatabase;
using historytest::StoreTest;

// A database written by another program or an older version can hold text
// (or bytes) where a number belongs. Such a value is missing: a time that is
// not a number cannot place its row, a figure that is not a number is a gap,
// and the start-up repair never copies one into an end.
class ValuesOfTheWrongKind : public StoreTest {
protected:
    static QDateTime at(int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

    // Rows written into today's schema by another hand, then the store
    // opened on them as at the next start.
    void writeAndReopen(const QString& sql)
    {
        store();
        closeStore();
        RawDatabase(path()).exec(sql.toUtf8().constData());
        reopen();
    }
};

TEST_F(ValuesOfTheWrongKind, SessionsAndTheirSamples)
{
    writeAndReopen(QStringLiteral(
        "INSERT INTO sessions (id, name, started_at, ended_at) VALUES "
        "(1, 'Text start', '2026-12-16 10:00:00', NULL), (2, 'Soon end', %1, 'soon'), "
        "(3, 'Bytes start', X'0102', NULL), (4, 'Plain', %2, %3);"
        "INSERT INTO session_samples (session_id, timestamp, cpu_usage, memory_pressure, disk_free, upload_speed, "
        "download_speed, memory_pressure_state, top_cpu_usage) VALUES "
        "(1, %4, 5, 5, 1, 1, 1, 1, 1),"
        "(2, %1, 10, 20, 5e9, 100, 200, 1, 2),"
        "(2, %5, 'high', '12,5', 'lots', '1,5', X'00', 'bad', 'some'),"
        "(2, '2026-12-16 10:00:00', 90, 90, 5e9, 100, 200, 1, 2),"
        "(2, X'0304', 95, 95, 5e9, 100, 200, 1, 2),"
        "(2, %6, 30, 40, 5e9, 100, 200, 2, 3);")
                       .arg(kNow - 600).arg(kNow - 900).arg(kNow - 800).arg(kNow - 100).arg(kNow - 500)
                       .arg(kNow - 400));

    // The repair closes the session whose end is no number at its newest
    // sample, and copies no text into an end of a session it cannot place.
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT id, typeof(ended_at), ended_at FROM sessions ORDER BY id;"),
              (QStringList { "1|null|NULL", QStringLiteral("2|integer|%1").arg(kNow - 400), "3|null|NULL",
                             QStringLiteral("4|integer|%1").arg(kNow - 800) }));

    // A session whose start is no number cannot be placed in time: it is
    // listed nowhere. The others count the samples they can place.
    const std::vector<RecordingSession> sessions = store().allSessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0], (RecordingSession { 2, QStringLiteral("Soon end"), at(kNow - 600), at(kNow - 400), 3 }));
    EXPECT_EQ(sessions[1], (RecordingSession { 4, QStringLiteral("Plain"), at(kNow - 900), at(kNow - 800), 0 }));

    // Samples stamped with text are left out; figures that are text are missing.
    const std::vector<SystemSnapshot> samples = store().fetchSessionSamples(2);
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].timestamp, kNow - 600);
    EXPECT_EQ(samples[1].timestamp, kNow - 500);
    EXPECT_EQ(samples[2].timestamp, kNow - 400);
    const SystemSnapshot& text = samples[1];
    for (const double figure : { text.cpuUsage, text.memoryPressure, text.diskFree, text.uploadSpeed,
                                 text.downloadSpeed, text.topCPUUsage })
        EXPECT_TRUE(std::isnan(figure)) << figure;
    EXPECT_EQ(text.memoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_EQ(samples[2].cpuUsage, 30);

    const QStringList lines = store().exportSessionCSV(2).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5); // the header, three samples and the closing line break
    EXPECT_EQ(lines[2], QStringLiteral("2025-10-09 08:45:00,,Unavailable,,,,,,,"));
}

TEST_F(ValuesOfTheWrongKind, MetricsRowsAndTheHistoryAroundAnIncident)
{
    writeAndReopen(QStringLiteral(
        "INSERT INTO metrics_history (id, timestamp, cpu_usage, ram_usage, disk_free, upload_speed, download_speed, "
        "memory_pressure, memory_pressure_state, battery_percentage, is_charging, top_cpu_usage, top_ram_bytes) "
        "VALUES "
        "(1, %1, 'high', 'high', 'lots', '1,5', 'fast', '12,5', 'bad', 'low', 'yes', 'much', 'many'),"
        "(2, %2, 40, 40, 5e9, 100, 200, 50, 2, 80, 1, 20, 1000),"
        "(3, '2026-12-16 10:00:00', 99, 99, 5e9, 100, 200, 99, 4, 5, 0, 99, 9);")
                       .arg(kNow - 30).arg(kNow - 20));

    const std::vector<SystemSnapshot> rows = store().fetchHistory(60);
    ASSERT_EQ(rows.size(), 2u);
    const auto allMissing = [](const SystemSnapshot& s) {
        return std::isnan(s.cpuUsage) && std::isnan(s.ramUsage) && std::isnan(s.diskFree) && std::isnan(s.uploadSpeed)
            && std::isnan(s.downloadSpeed) && std::isnan(s.memoryPressure) && std::isnan(s.topCPUUsage)
            && s.memoryPressureState == MemoryPressureLevel::unavailable;
    };
    EXPECT_TRUE(allMissing(rows[0]));
    const std::optional<SystemSnapshot> one = store().fetchHistoryRow(1);
    ASSERT_TRUE(one);
    EXPECT_TRUE(allMissing(*one));
    EXPECT_EQ(store().fetchMetricValues(QStringLiteral("cpu_usage"), 60), std::vector<double> { 40 });
    EXPECT_EQ(store().averageCPU(60), 40);
    const std::optional<DatabaseManager::WeeklyStats> week = store().weeklyStats(604800);
    ASSERT_TRUE(week);
    EXPECT_EQ(week->sampleCount, 2);
    EXPECT_EQ(week->avgCPU, 40);
    EXPECT_EQ(week->peakPressure, 50);

    PerformanceIncident incident;
    incident.startedAt = at(kNow - 40);
    incident.endedAt = at(kNow - 10);
    const std::vector<IncidentTimelineSample> timeline = store().fetchIncidentTimeline(incident, 0, 0);
    ASSERT_EQ(timeline.size(), 2u);
    const IncidentTimelineSample& text = timeline[0];
    for (const double figure : { text.cpuUsage, text.memoryPressure, text.uploadSpeed, text.downloadSpeed,
                                 text.topCPUUsage })
        EXPECT_TRUE(std::isnan(figure)) << figure;
    EXPECT_FALSE(text.batteryPercentage);
    EXPECT_FALSE(text.isCharging);
    EXPECT_EQ(text.topRAMBytes, 0u);
    EXPECT_EQ(text.memoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_EQ(timeline[1].batteryPercentage, 80);
    EXPECT_EQ(timeline[1].isCharging, true);
}

TEST_F(ValuesOfTheWrongKind, IncidentsOfAnUnknownKindSeverityOrStartAreLeftOut)
{
    writeAndReopen(QStringLiteral(
        "INSERT INTO metrics_history (timestamp, cpu_usage) VALUES (%1, 50), ('2026-12-16 10:00:00', 50);"
        "INSERT INTO performance_incidents (id, started_at, detected_at, ended_at, kind, severity, created_at) VALUES "
        "(1, '2026-12-16 10:00:00', 0, NULL, 'cpu', 1, 0),"
        "(2, %2, %2, %3, 'weird', 2, 0),"
        "(3, %4, %4, %3, 'cpu', 7, 0),"
        "(4, %5, %5, %3, 'memory', 'high', 0),"
        "(5, %6, %6, %3, 'CPU', 1, 0),"
        "(6, X'00', 0, NULL, 'cpu', 2, 0);"
        "INSERT INTO performance_incidents (id, started_at, detected_at, ended_at, kind, severity, created_at, "
        "peak_cpu, peak_memory_pressure, worst_memory_pressure_state, peak_network, min_battery, top_cpu_usage, "
        "top_ram_bytes, sample_count, dismissed_at, recovery_started_at) VALUES "
        "(7, %7, 'then', 'soon', 'thermal', 2, 0, 'high', '12,5', 'bad', 'lots', 'low', 'much', 'many', 'some', "
        "'never', 'later');")
                       .arg(kNow - 1900).arg(kNow - 3600).arg(kNow - 3500).arg(kNow - 3000).arg(kNow - 2900)
                       .arg(kNow - 2800).arg(kNow - 2000));

    // The repair writes numbers only: the open incident it cannot place
    // keeps no end; the one whose end was text ends at the newest row.
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT id, typeof(ended_at) FROM performance_incidents ORDER BY id;"),
              (QStringList { "1|null", "2|integer", "3|integer", "4|integer", "5|integer", "6|null", "7|integer" }));

    // Only the incident of a known kind and severity, placed in time, is
    // read, whatever the limit; its figures that are text are missing.
    for (const int limit : { 1, 100 }) {
        const std::vector<PerformanceIncident> incidents = store().fetchIncidents(limit);
        ASSERT_EQ(incidents.size(), 1u) << limit;
        EXPECT_EQ(incidents[0].id, 7);
    }
    const PerformanceIncident incident = store().fetchIncidents().at(0);
    EXPECT_EQ(incident.kind, IncidentKind::thermal);
    EXPECT_EQ(incident.severity, IncidentSeverity::critical);
    EXPECT_EQ(incident.startedAt, at(kNow - 2000));
    EXPECT_EQ(incident.detectedAt, at(kNow - 2000)); // detected no earlier than it started
    EXPECT_EQ(incident.endedAt, at(kNow - 1900));
    EXPECT_FALSE(incident.recoveryStartedAt);
    EXPECT_FALSE(incident.dismissedAt);
    EXPECT_TRUE(std::isnan(incident.peakCPU));
    EXPECT_TRUE(std::isnan(incident.peakMemoryPressure));
    EXPECT_TRUE(std::isnan(incident.peakNetworkBytesPerSecond));
    EXPECT_TRUE(std::isnan(incident.topCPUUsage));
    EXPECT_EQ(incident.worstMemoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_FALSE(incident.minimumBatteryPercentage);
    EXPECT_EQ(incident.topRAMBytes, 0u);
    EXPECT_EQ(incident.sampleCount, 0);
}
