/*
 * Exercises the incident side of DatabaseManager: an incident is created over a span of stored
 * metric rows, reclassified, merged with live observations, ended, dismissed, listed, and expanded
 * into a timeline. Tests plant metric rows with evidenceRow or insertRow, open an incident with
 * openIncident, and read it back through incident(), which scans fetchIncidents. RawDatabase
 * writes values the API cannot and reads columns it does not return. The cases pin down which
 * calls act only on open incidents, how peaks and process names merge, which figures are passed
 * over as impossible, and how the time windows are bounded.
 */
#include "HistoryTestSupport.h"

#include "common/PlausibleValue.h"
#include "monitoring/SystemInfo.h"

#include <cmath>
#include <limits>

using historytest::RawDatabase;
using historytest::StoreTest;

namespace {

QDateTime at(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// Builds an observation at the epoch with pressure 10, a normal pressure state and a Nominal
// thermal state; tests change only the fields they check.
IncidentObservation observation(double cpu)
{
    IncidentObservation o;
    o.timestamp = at(0);
    o.cpuUsage = cpu;
    o.estimatedMemoryPressure = 10;
    o.memoryPressureState = MemoryPressureLevel::normal;
    o.thermalState = QStringLiteral("Nominal");
    return o;
}

} // namespace

// Adds incident helpers to StoreTest, all around kStart.
class IncidentStore : public StoreTest {
protected:
    // Ten minutes before kNow, so incidents start inside the history the tests write.
    static constexpr int64_t kStart = kNow - 600;

    // A metrics row with the values the evidence reads.
    void evidenceRow(int64_t t, double cpu, double pressure, MemoryPressureLevel state, const QString& thermal,
                     std::optional<int> battery, std::optional<QString> topCPU, double topCPUUsage,
                     std::optional<QString> topRAM, uint64_t topRAMBytes, double upload, double download)
    {
        insertRow(t, cpu, pressure, state, thermal, battery, topCPU, topCPUUsage, topRAM, topRAMBytes, upload, download);
    }

    PerformanceIncident incident(int64_t id)
    {
        // 500 is the most fetchIncidents returns, as the listing test shows, so every incident
        // these tests open is found.
        for (const auto& i : store().fetchIncidents(500)) {
            if (i.id == id)
                return i;
        }
        ADD_FAILURE() << "no incident " << id;
        // Returns a default incident so the test carries on after reporting the missing id.
        return {};
    }

    int64_t openIncident(int64_t start = kStart, IncidentKind kind = IncidentKind::cpu,
                         IncidentSeverity severity = IncidentSeverity::warning)
    {
        // The incident is detected 30 s after its start, so creation gathers evidence from rows in
        // [start, start + 30]. A failed creation yields -1.
        const auto id = store().createIncident({ at(start), kind, severity }, at(start + 30));
        EXPECT_TRUE(id);
        return id.value_or(-1);
    }
};

TEST_F(IncidentStore, CreationFillsEvidenceFromTheHistoryOfItsSpan)
{
    evidenceRow(kStart - 1, 99, 99, MemoryPressureLevel::critical, QStringLiteral("Critical"), 1, QStringLiteral("before"),
                99, QStringLiteral("before"), 9e9, 9e9, 9e9); // outside the span
    evidenceRow(kStart, 70, 40, MemoryPressureLevel::warning, QStringLiteral("Fair"), 80, QStringLiteral("make"), 60,
                QStringLiteral("qemu"), 4000, -500, 300);
    evidenceRow(kStart + 10, 85, 55, MemoryPressureLevel::normal, QStringLiteral("serious"), 75, QString(), 90,
                QStringLiteral("java"), 8000, 200, 250);
    evidenceRow(kStart + 20, 80, 50, MemoryPressureLevel::normal, QString(), std::nullopt, QStringLiteral("cc1plus"),
                70, QString(), 9000, 100, 100);
    evidenceRow(kStart + 30, 75, 45, MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt, 0,
                std::nullopt, 0, 0, 0);
    evidenceRow(kStart + 31, 100, 100, MemoryPressureLevel::critical, QStringLiteral("Critical"), 1,
                QStringLiteral("after"), 100, QStringLiteral("after"), 9e9, 9e9, 9e9); // after the detection

    // created_at follows the fake clock, here kNow + 5, and not the start or the detection time.
    m_clock.advance(5);
    const int64_t id = openIncident(kStart, IncidentKind::memory, IncidentSeverity::critical);
    const PerformanceIncident stored = incident(id);
    PerformanceIncident expected;
    expected.id = id;
    expected.startedAt = at(kStart);
    expected.detectedAt = at(kStart + 30);
    expected.kind = IncidentKind::memory;
    expected.severity = IncidentSeverity::critical;
    // The evidence comes from the four rows stamped kStart to kStart + 30 inclusive. The rows one
    // second before and one second after are left out; had they counted, the peaks would be 99 or
    // 100.
    expected.peakCPU = 85;
    expected.peakMemoryPressure = 55;
    expected.worstMemoryPressureState = MemoryPressureLevel::warning;
    // Upload and download are added per row, and 200 + 250 = 450 at kStart + 10 is the largest
    // sum.
    expected.peakNetworkBytesPerSecond = 450;
    // This is the least of the batteries 80 and 75; rows without a battery reading do not count.
    expected.minimumBatteryPercentage = 75;
    expected.worstThermalState = QStringLiteral("serious");
    expected.topCPUProcess = QStringLiteral("cc1plus"); // the row at 90 % names no process
    expected.topCPUUsage = 90;
    expected.topRAMProcess = QStringLiteral("java"); // the row with 9000 bytes names none
    expected.topRAMBytes = 9000;
    expected.sampleCount = 4;
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT created_at FROM performance_incidents;"), QString::number(kNow + 5));
}

TEST_F(IncidentStore, CreationOverSpansWithoutRowsOrDetectedBeforeItsStart)
{
    insertRow(kStart, 42);
    insertRow(kStart + 1, 99);
    // Detected before it started: the evidence covers the start second alone.
    const auto early = store().createIncident({ at(kStart), IncidentKind::cpu, IncidentSeverity::warning }, at(kStart - 50));
    ASSERT_TRUE(early);
    // 42 rather than 99 shows that the row one second after the start stayed out.
    EXPECT_EQ(incident(*early).peakCPU, 42);
    EXPECT_EQ(incident(*early).sampleCount, 1);

    // No row lies in the last minute, so every figure takes the empty value checked below.
    const auto empty = store().createIncident({ at(kNow - 60), IncidentKind::thermal, IncidentSeverity::warning }, at(kNow));
    ASSERT_TRUE(empty);
    const PerformanceIncident i = incident(*empty);
    EXPECT_EQ(i.peakCPU, 0);
    EXPECT_EQ(i.peakMemoryPressure, 0);
    EXPECT_EQ(i.worstMemoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_EQ(i.peakNetworkBytesPerSecond, 0);
    EXPECT_FALSE(i.minimumBatteryPercentage);
    EXPECT_EQ(i.worstThermalState, QStringLiteral("Nominal"));
    EXPECT_FALSE(i.topCPUProcess);
    EXPECT_FALSE(i.topRAMProcess);
    EXPECT_EQ(i.topCPUUsage, 0);
    EXPECT_EQ(i.topRAMBytes, 0u);
    EXPECT_EQ(i.sampleCount, 0);
    EXPECT_FALSE(i.endedAt);
    EXPECT_FALSE(i.recoveryStartedAt);
}

TEST_F(IncidentStore, ClassificationAndRecoveryChangeOpenIncidentsOnly)
{
    const int64_t id = openIncident(kStart, IncidentKind::cpu, IncidentSeverity::critical);
    // The kind is replaced, but warning is below the stored critical, so the severity holds.
    store().updateIncidentClassification(id, IncidentKind::combined, IncidentSeverity::warning);
    EXPECT_EQ(incident(id).kind, IncidentKind::combined);
    EXPECT_EQ(incident(id).severity, IncidentSeverity::critical); // never lowered

    store().setIncidentRecoveryStarted(id, at(kStart + 100));
    EXPECT_EQ(incident(id).recoveryStartedAt, at(kStart + 100));
    // While the incident is open, the recovery start can be cleared again with nullopt.
    store().setIncidentRecoveryStarted(id, std::nullopt);
    EXPECT_FALSE(incident(id).recoveryStartedAt);

    const int64_t other = openIncident(kStart + 1);
    // A warning incident is raised to critical, so severity only moves up.
    store().updateIncidentClassification(other, IncidentKind::memory, IncidentSeverity::critical);
    EXPECT_EQ(incident(other).severity, IncidentSeverity::critical);

    // After the end, classification and recovery calls are ignored. The end itself set
    // recoveryStartedAt to the end time, because no recovery start was recorded at that moment.
    store().endIncident(id, at(kStart + 200));
    store().updateIncidentClassification(id, IncidentKind::thermal, IncidentSeverity::critical);
    store().setIncidentRecoveryStarted(id, std::nullopt);
    EXPECT_EQ(incident(id).kind, IncidentKind::combined);
    EXPECT_EQ(incident(id).recoveryStartedAt, at(kStart + 200));
    store().updateIncidentClassification(9999, IncidentKind::thermal, IncidentSeverity::critical); // no such row
    // The unknown id created no row, so the list still holds two incidents.
    EXPECT_EQ(store().fetchIncidents().size(), 2u);
}

TEST_F(IncidentStore, MergingObservationsRaisesPeaksAndCounts)
{
    const int64_t id = openIncident();
    auto first = observation(50);
    first.estimatedMemoryPressure = 70;
    first.memoryPressureState = MemoryPressureLevel::warning;
    // This negative upload does not reduce the network peak: the expected peak is the 400
    // download, not 300.
    first.uploadSpeed = -100;
    first.downloadSpeed = 400;
    first.topCPUProcess = QStringLiteral("make");
    first.topCPUUsage = 40;
    first.topRAMProcess = QStringLiteral("qemu");
    first.topRAMBytes = 5000;
    store().updateIncidentEvidence(id, first);

    auto second = observation(30); // lower everywhere: only the count moves
    second.topCPUProcess = QStringLiteral("ld");
    second.topCPUUsage = 40; // equal: the stored name stays
    // These bytes equal the stored 5000, so qemu stays although this observation names no RAM
    // process.
    second.topRAMBytes = 5000;
    store().updateIncidentEvidence(id, second);

    PerformanceIncident i = incident(id);
    EXPECT_EQ(i.peakCPU, 50);
    EXPECT_EQ(i.peakMemoryPressure, 70);
    EXPECT_EQ(i.worstMemoryPressureState, MemoryPressureLevel::warning);
    EXPECT_EQ(i.peakNetworkBytesPerSecond, 400);
    EXPECT_EQ(i.topCPUProcess, QStringLiteral("make"));
    EXPECT_EQ(i.topRAMProcess, QStringLiteral("qemu"));
    EXPECT_EQ(i.sampleCount, 2);

    auto third = observation(10); // a greater load without a name clears the name
    third.topCPUUsage = 45;
    // The largest uint64 comes back as the largest int64.
    third.topRAMBytes = std::numeric_limits<uint64_t>::max();
    // An empty name counts as no name, so the greater byte count clears qemu.
    third.topRAMProcess = QString();
    store().updateIncidentEvidence(id, third);
    i = incident(id);
    EXPECT_FALSE(i.topCPUProcess);
    EXPECT_EQ(i.topCPUUsage, 45);
    EXPECT_FALSE(i.topRAMProcess);
    EXPECT_EQ(i.topRAMBytes, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    EXPECT_EQ(i.sampleCount, 3);
}

TEST_F(IncidentStore, MergingBatteryAndThermalStates)
{
    const int64_t id = openIncident();
    const struct {
        std::optional<int64_t> battery;
        std::optional<int64_t> expected;
    } batteries[] = { { std::nullopt, std::nullopt }, { 40, 40 }, { 35, 35 }, { 60, 35 }, { std::nullopt, 35 } };
    // The battery keeps the least reading seen: 40, then 35. A reading of 60 does not raise it,
    // and a missing reading leaves it as it is.
    for (const auto& c : batteries) {
        auto o = observation(1);
        o.batteryPercentage = c.battery;
        store().updateIncidentEvidence(id, o);
        EXPECT_EQ(incident(id).minimumBatteryPercentage, c.expected);
    }

    // The order is Nominal < Fair < Serious < Critical, matched exactly. An empty or lowercase
    // reading changes nothing, and an unrecognised stored state such as Unknown is not replaced.
    const struct {
        const char* stored;
        const char* observed;
        const char* expected;
    } thermals[] = {
        { "Nominal", "Fair", "Fair" },        { "Serious", "Fair", "Serious" },
        { "Critical", "Serious", "Critical" }, { "Fair", "Serious", "Serious" },
        { "Fair", "Critical", "Critical" },   { "Serious", "", "Serious" },
        { "Nominal", "fair", "Nominal" },     { "Unknown", "Fair", "Unknown" },
    };
    RawDatabase raw(path());
    for (const auto& c : thermals) {
        sqlite3_stmt* stmt = nullptr;
        // Writes the stored worst state straight into the only incident row, so each case starts
        // from its own stored value whatever the previous merge left.
        sqlite3_prepare_v2(raw.handle(), "UPDATE performance_incidents SET worst_thermal_state = ?;", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, c.stored, -1, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        auto o = observation(1);
        o.thermalState = QString::fromLatin1(c.observed);
        store().updateIncidentEvidence(id, o);
        EXPECT_EQ(incident(id).worstThermalState, QLatin1String(c.expected)) << c.stored << " + " << c.observed;
    }
}

TEST_F(IncidentStore, EndingClosesOnceAndRecomputesTheWholeSpan)
{
    insertRow(kStart + 100, 95, 20, MemoryPressureLevel::normal, QStringLiteral("Fair"), 50, QStringLiteral("rustc"), 88);
    const int64_t id = openIncident(); // detected at start + 30: the row at +100 is not yet in its evidence
    store().updateIncidentEvidence(id, observation(99.5)); // merged, then replaced by the recomputation
    EXPECT_EQ(incident(id).peakCPU, 99.5);

    // Ending recomputes the evidence over [start, end]. The row at +100 now counts, and the merged
    // 99.5, which has no row behind it, is gone.
    store().endIncident(id, at(kStart + 120));
    PerformanceIncident i = incident(id);
    EXPECT_EQ(i.endedAt, at(kStart + 120));
    // No recovery start was recorded, so the end time becomes the recovery start.
    EXPECT_EQ(i.recoveryStartedAt, at(kStart + 120));
    EXPECT_EQ(i.peakCPU, 95);
    EXPECT_EQ(i.topCPUProcess, QStringLiteral("rustc"));
    EXPECT_EQ(i.minimumBatteryPercentage, 50);
    EXPECT_EQ(i.sampleCount, 1);

    // Closed: a second end, a merge and a recovery change nothing.
    insertRow(kStart + 110, 100);
    // The row at +110 lies inside the span, yet the incident stays identical, so a closed incident
    // is not recomputed.
    store().endIncident(id, at(kStart + 500));
    store().updateIncidentEvidence(id, observation(100));
    EXPECT_EQ(incident(id), i);

    // A recorded recovery start stays; an end before the start closes at the start.
    const int64_t recovering = openIncident(kStart + 200);
    store().setIncidentRecoveryStarted(recovering, at(kStart + 260));
    store().endIncident(recovering, at(kStart + 300));
    EXPECT_EQ(incident(recovering).recoveryStartedAt, at(kStart + 260));
    const int64_t backwards = openIncident(kStart + 100);
    store().endIncident(backwards, at(kStart + 50));
    EXPECT_EQ(incident(backwards).endedAt, at(kStart + 100));
    EXPECT_EQ(incident(backwards).recoveryStartedAt, at(kStart + 100));
    EXPECT_EQ(incident(backwards).peakCPU, 95); // the start second alone
    EXPECT_EQ(incident(backwards).sampleCount, 1);
}

TEST_F(IncidentStore, EndedByAGapKeepsItsRecoveryStartAsItIs)
{
    // This row is stamped after the detection at +30, so only the recomputation at the end can
    // bring 91 into the evidence.
    insertRow(kStart + 40, 91);
    const int64_t active = openIncident();
    // false ends the incident by a gap rather than by recovery: endedAt is set, but no recovery
    // start is filled in.
    store().endIncident(active, at(kStart + 45), false);
    const PerformanceIncident interrupted = incident(active);
    EXPECT_EQ(interrupted.endedAt, at(kStart + 45));
    EXPECT_FALSE(interrupted.recoveryStartedAt);
    EXPECT_TRUE(interrupted.wasInterrupted());
    EXPECT_EQ(interrupted.peakCPU, 91); // the evidence is recomputed all the same

    const int64_t recovering = openIncident(kStart + 100);
    store().setIncidentRecoveryStarted(recovering, at(kStart + 150));
    store().endIncident(recovering, at(kStart + 160), false);
    EXPECT_EQ(incident(recovering).recoveryStartedAt, at(kStart + 150));
    // A recovery start recorded before the gap survives it and still counts as confirmed.
    EXPECT_TRUE(incident(recovering).hasConfirmedRecovery());
}

// A row written while a counter was misread holds figures no machine gives:
// at the open, at every merge and at the end the evidence passes over them
// (the row still counts as a sample), with the bounds the weekly figures use.
TEST_F(IncidentStore, EvidencePassesOverFiguresThatCannotBeReal)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The bound on a process percentage depends on the machine's logical cores, so the expected
    // top process is tied to this value rather than to a fixed number.
    const double ceiling = PlausibleValue::processPercentCeiling(SystemInfo::shared().logicalCores);
    const auto named = [](const char* name) { return std::optional<QString>(QString::fromLatin1(name)); };
    using L = MemoryPressureLevel;
    // This is the only fully real row: CPU 60, pressure 40, battery 55, 1000 up and 2000 down.
    evidenceRow(kStart, 60, 40, L::normal, QStringLiteral("Nominal"), 55, named("make"), 90, named("qemu"), 4000,
                1000, 2000);
    // Every figure impossible but one direction of the network and a process
    // at exactly the machine's ceiling.
    evidenceRow(kStart + 10, 1e300, inf, L::normal, QStringLiteral("Nominal"), -5, named("spinner"), ceiling,
                named("worker"), 8000, 1e300, 5000);
    evidenceRow(kStart + 20, -inf, 101, L::normal, QStringLiteral("Nominal"), 101, named("worker"), ceiling + 1,
                named("hog"), 9000, -1, inf);
    {
        RawDatabase raw(path());
        // insertRow takes unsigned byte counts, so raw SQL plants the impossible 1e300 and -9000.
        raw.exec("UPDATE metrics_history SET top_ram_bytes = 1e300 WHERE top_ram_process = 'worker';");
        raw.exec("UPDATE metrics_history SET top_ram_bytes = -9000 WHERE top_ram_process = 'hog';");
    }

    // These are the figures all three readings must agree on. CPU 1e300 and -inf, pressure inf and
    // 101, batteries -5 and 101, RAM 1e300 and -9000, and the process at ceiling + 1 are passed
    // over. Spinner at exactly the ceiling wins. The 5000 is the second row's download on its own,
    // since only its 1e300 upload is dropped rather than the whole row.
    const auto expectReal = [&](const PerformanceIncident& i, double peakCPU, int64_t samples) {
        EXPECT_EQ(i.peakCPU, peakCPU);
        EXPECT_EQ(i.peakMemoryPressure, 40);
        EXPECT_EQ(i.peakNetworkBytesPerSecond, 5000); // the real direction of the second row
        EXPECT_EQ(i.minimumBatteryPercentage, 55);
        EXPECT_EQ(i.topCPUProcess, QStringLiteral("spinner"));
        EXPECT_EQ(i.topCPUUsage, ceiling);
        EXPECT_EQ(i.topRAMProcess, QStringLiteral("qemu"));
        EXPECT_EQ(i.topRAMBytes, 4000u);
        EXPECT_EQ(i.sampleCount, samples);
    };
    const int64_t id = openIncident();
    expectReal(incident(id), 60, 3);

    // Merged while open: the impossible figures change nothing but the count.
    auto misread = observation(inf);
    misread.estimatedMemoryPressure = 1e300;
    misread.uploadSpeed = -1;
    misread.downloadSpeed = inf;
    misread.batteryPercentage = -5;
    misread.topCPUProcess = QStringLiteral("worker");
    misread.topCPUUsage = ceiling + 1;
    store().updateIncidentEvidence(id, misread);
    expectReal(incident(id), 60, 4);
    auto real = observation(75);
    // A battery of 101 is dropped here just as in the stored row, while the CPU of 75 raises the
    // peak.
    real.batteryPercentage = 101;
    store().updateIncidentEvidence(id, real);
    expectReal(incident(id), 75, 5);

    // At the end, over the whole span again.
    evidenceRow(kStart + 40, std::nan(""), -3, L::normal, QStringLiteral("Nominal"), 150, named("worker"), -2,
                std::nullopt, 0, inf, -inf);
    // The recomputation drops the merged observations. Peak CPU falls back from 75 to 60, and the
    // count is the four rows from kStart to kStart + 40, the NaN row included.
    store().endIncident(id, at(kStart + 60));
    expectReal(incident(id), 60, 4);
}

TEST_F(IncidentStore, ListNewestFirstWithinTheClampedLimitAndReadLeniently)
{
    // Opens the store first so its tables exist before raw SQL fills them.
    store();
    {
        RawDatabase raw(path());
        raw.exec("BEGIN;");
        // Plants 501 incidents starting at 1000 through 1500 s, one more than the largest limit.
        for (int i = 0; i < 501; ++i) {
            const QByteArray sql = "INSERT INTO performance_incidents (started_at, detected_at, kind, severity, "
                                   "created_at) VALUES (" + QByteArray::number(1000 + i) + ", 0, 'cpu', 1, 0);";
            raw.exec(sql.constData());
        }
        // Odd values read leniently; a kind or severity this program does
        // not know is left out, never read as another one.
        raw.exec("INSERT INTO performance_incidents (id, started_at, detected_at, kind, severity, created_at, "
                 "worst_memory_pressure_state, top_ram_bytes, min_battery, dismissed_at) "
                 "VALUES (9000, 5000, 0, 'memory', 2, 0, 3, -5, 12, 4000), (9001, 6000, 0, 'disk', 2, 0, 1, 0, 1, 0),"
                 "(9002, 6001, 0, 'cpu', 3, 0, 1, 0, 1, 0);"
                 "COMMIT;");
    }
    const struct {
        int limit;
        size_t expected;
    } limits[] = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 100, 100 }, { 500, 500 }, { 10000, 500 } };
    // Limits below 1 give one incident and limits above 500 give 500, out of 502 readable rows.
    for (const auto& c : limits)
        EXPECT_EQ(store().fetchIncidents(c.limit).size(), c.expected) << c.limit;

    // 9001 and 9002 started later than 9000, yet they take none of the three places, so rows that
    // cannot be read do not use up the limit.
    const auto newest = store().fetchIncidents(3);
    ASSERT_EQ(newest.size(), 3u);
    EXPECT_EQ(newest[1].startedAt, at(1500));
    EXPECT_EQ(newest[2].startedAt, at(1499));
    const PerformanceIncident& odd = newest[0];
    EXPECT_EQ(odd.id, 9000);
    EXPECT_EQ(odd.kind, IncidentKind::memory);
    // Severity 2 reads as critical, pressure state 3 as unavailable, negative bytes as 0, and the
    // unwritten thermal state as Nominal.
    EXPECT_EQ(odd.severity, IncidentSeverity::critical);
    EXPECT_EQ(odd.worstMemoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_EQ(odd.topRAMBytes, 0u);
    EXPECT_EQ(odd.minimumBatteryPercentage, 12);
    EXPECT_EQ(odd.dismissedAt, at(4000));
    EXPECT_EQ(odd.worstThermalState, QStringLiteral("Nominal"));
}

TEST_F(IncidentStore, DismissalIsAllOrNothing)
{
    const int64_t a = openIncident(kStart);
    const int64_t b = openIncident(kStart + 1);
    const int64_t c = openIncident(kStart + 2);
    store().endIncident(a, at(kStart + 50)); // ended and open incidents alike

    // The duplicate a and the unknown 424242 are passed over: a and b are dismissed, and c is
    // untouched.
    store().setIncidentsDismissed({ a, b, a, 424242 }, true, at(kNow));
    EXPECT_EQ(incident(a).dismissedAt, at(kNow));
    EXPECT_EQ(incident(b).dismissedAt, at(kNow));
    EXPECT_FALSE(incident(c).dismissedAt);

    store().setIncidentsDismissed({ b }, false, at(kNow + 999)); // the date is ignored when restoring
    EXPECT_FALSE(incident(b).dismissedAt);
    store().setIncidentsDismissed({}, true, at(kNow));

    // One row that cannot be written rolls the whole dismissal back.
    RawDatabase(path()).exec(QByteArray("CREATE TRIGGER refuse BEFORE UPDATE OF dismissed_at ON performance_incidents "
                                        "WHEN OLD.id = " + QByteArray::number(c) + " BEGIN SELECT RAISE(ABORT, 'no'); END;")
                                 .constData());
    // The trigger aborts the update of c, so b's dismissal in the same call is rolled back too.
    // Likewise, a keeps its dismissal at kNow when restoring a and c fails.
    store().setIncidentsDismissed({ b, c }, true, at(kNow + 5));
    store().setIncidentsDismissed({ a, c }, false, at(kNow + 5));
    EXPECT_FALSE(incident(b).dismissedAt);
    EXPECT_EQ(incident(a).dismissedAt, at(kNow));
    EXPECT_FALSE(incident(c).dismissedAt);

    // The connection is not left inside a transaction: later writes land.
    store().setIncidentsDismissed({ b }, true, at(kNow + 7));
    insertRow(kNow, 1);
    // Had a rolled-back call left a transaction open, closing would discard the two writes above,
    // and the raw reads below would miss them.
    closeStore();
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT dismissed_at FROM performance_incidents WHERE id = " +
                                         QByteArray::number(b)),
              QString::number(kNow + 7));
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT COUNT(*) FROM metrics_history;"), QStringLiteral("1"));
}

TEST_F(IncidentStore, TimelineCoversPreAndPostRoll)
{
    // Each row's CPU is its offset from kStart, and kNow is kStart + 600, so the offsets -301,
    // -300, 10, 220, 221, 600 and 601 test each edge.
    for (int64_t t : { kStart - 301, kStart - 300, kStart + 10, kStart + 220, kStart + 221, kNow, kNow + 1 })
        insertRow(t, static_cast<double>(t - kStart));
    const int64_t id = openIncident();
    auto times = [&](const PerformanceIncident& i) {
        std::vector<int64_t> offsets;
        for (const auto& s : store().fetchIncidentTimeline(i))
            offsets.push_back(s.timestamp.toSecsSinceEpoch() - kStart);
        return offsets;
    };
    // An open incident's window runs from 300 s before the start through now, so -301 and 601 are
    // out.
    EXPECT_EQ(times(incident(id)), (std::vector<int64_t> { -300, 10, 220, 221, 600 })); // open: up to now
    store().endIncident(id, at(kStart + 100));
    // Ended at +100, the window runs 120 s past the end, so 220 is in and 221 is out.
    EXPECT_EQ(times(incident(id)), (std::vector<int64_t> { -300, 10, 220 }));
    // With no pre-roll or post-roll, only the row at +10 inside [start, end] is left.
    EXPECT_EQ(store().fetchIncidentTimeline(incident(id), 0, 0).size(), 1u);

    // An end stored before the start (the clock went back meanwhile): the
    // window runs from before the start to after the start, never reversed.
    PerformanceIncident reversed = incident(id);
    reversed.endedAt = at(kStart - 420);
    // The end at -420 is taken as the start, so the window is [-300, +120].
    EXPECT_EQ(times(reversed), (std::vector<int64_t> { -300, 10 }));

    // An open incident that started later than now (the clock went back
    // while it was open): its window still reaches its start.
    PerformanceIncident ahead = incident(id);
    ahead.endedAt.reset();
    ahead.startedAt = at(kNow + 1);
    // The window runs from 300 s before its start, at +301, to the later of now and the start, at
    // +601.
    EXPECT_EQ(times(ahead), (std::vector<int64_t> { 600, 601 }));
}

TEST_F(IncidentStore, TimelineRowsMapEveryColumn)
{
    insertRow(kStart, 12, 34, MemoryPressureLevel::critical, QStringLiteral("Serious"), 77, QStringLiteral("make"), 56,
              QStringLiteral("qemu"), 1234, 10, 20);
    // 1759999401 is kStart + 1, inside the window. Only some columns are set: a pressure state of
    // 3, a charging flag of 2 and negative bytes.
    RawDatabase(path()).exec("INSERT INTO metrics_history (timestamp, memory_pressure_state, is_charging, top_ram_bytes) "
                             "VALUES (1759999401, 3, 2, -7);");
    const int64_t id = openIncident();
    const auto samples = store().fetchIncidentTimeline(incident(id));
    ASSERT_EQ(samples.size(), 2u);
    IncidentTimelineSample expected;
    expected.id = samples[0].id;
    expected.timestamp = at(kStart);
    expected.cpuUsage = 12;
    expected.memoryPressure = 34;
    expected.memoryPressureState = MemoryPressureLevel::critical;
    expected.uploadSpeed = 10;
    expected.downloadSpeed = 20;
    expected.batteryPercentage = 77;
    expected.isCharging = false;
    expected.thermalState = QStringLiteral("Serious");
    expected.topCPUProcess = QStringLiteral("make");
    expected.topCPUUsage = 56;
    expected.topRAMProcess = QStringLiteral("qemu");
    expected.topRAMBytes = 1234;
    EXPECT_EQ(samples[0], expected);

    const IncidentTimelineSample& sparse = samples[1];
    // Pressure state 3 reads as unavailable, a charging flag of 2 as true, and negative bytes as
    // 0. A missing thermal state reads as Unknown here, while an incident's reads as Nominal.
    EXPECT_EQ(sparse.memoryPressureState, MemoryPressureLevel::unavailable);
    EXPECT_EQ(sparse.isCharging, true);
    EXPECT_FALSE(sparse.batteryPercentage);
    EXPECT_EQ(sparse.thermalState, QStringLiteral("Unknown"));
    EXPECT_FALSE(sparse.topCPUProcess);
    EXPECT_EQ(sparse.topRAMBytes, 0u);
}

TEST_F(IncidentStore, WithoutADatabaseEveryIncidentCallIsEmpty)
{
    // A plain file named "file" stands where a directory is needed, so the store cannot create
    // file/history.sqlite and runs without a database.
    QFile file(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Captures and drops whatever goes to stdout while the store is constructed.
    testing::internal::CaptureStdout();
    DatabaseManager closed(m_dir.filePath(QStringLiteral("file/history.sqlite")));
    testing::internal::GetCapturedStdout();
    // Without a database, creation yields no id, the writes change nothing, and both reads below
    // come back empty.
    EXPECT_FALSE(closed.createIncident({ at(kStart), IncidentKind::cpu, IncidentSeverity::warning }, at(kNow)));
    closed.updateIncidentClassification(1, IncidentKind::cpu, IncidentSeverity::critical);
    closed.setIncidentRecoveryStarted(1, at(kNow));
    closed.updateIncidentEvidence(1, observation(1));
    closed.endIncident(1, at(kNow));
    closed.setIncidentsDismissed({ 1 }, true, at(kNow));
    EXPECT_TRUE(closed.fetchIncidents().empty());
    PerformanceIncident any;
    any.startedAt = at(kStart);
    EXPECT_TRUE(closed.fetchIncidentTimeline(any).empty());
}
