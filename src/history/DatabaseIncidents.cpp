// DatabaseManager: performance incidents, from their creation to their end,
// their dismissal and the history around them.

#include "history/DatabaseManager.h"

#include "history/DatabaseValues.h"
#include "history/Statement.h"

#include <algorithm>
#include <sqlite3.h>

using namespace DatabaseValues;

// Inserts the incident with its start, detection and creation times in whole seconds, then fills
// its evidence from the metrics rows between start and detection. refreshIncidentEvidence takes no
// lock of its own, so it runs under this one. Any failure before the id is known gives no id, and
// the evidence refresh has no result to check.
std::optional<int64_t> DatabaseManager::createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt)
{
    Lock lock(m_lock);
    if (!writable())
        return std::nullopt;
    Statement insert(m_db,
                     "INSERT INTO performance_incidents\n"
                     "    (started_at, detected_at, kind, severity, created_at)\n"
                     "VALUES (?, ?, ?, ?, ?);");
    if (!insert)
        return std::nullopt;
    insert.bindInt64(1, wholeSeconds(state.startedAt));
    insert.bindInt64(2, wholeSeconds(detectedAt));
    insert.bindString(3, IncidentKinds::rawValue(state.kind));
    insert.bindInt(4, static_cast<int>(IncidentSeverities::rawValue(state.severity)));
    insert.bindInt64(5, nowSeconds());
    if (insert.step() != SQLITE_DONE)
        return std::nullopt;
    // Read while the lock is still held, so this is the row just inserted on this connection.
    const int64_t id = sqlite3_last_insert_rowid(m_db);
    refreshIncidentEvidence(id, state.startedAt, detectedAt);
    return id;
}

// The kind is replaced, but the severity only rises: a stored 3 updated with 1 stays 3, and
// updated with 4 becomes 4. An ended incident is left as it closed.
void DatabaseManager::updateIncidentClassification(int64_t id, IncidentKind kind, IncidentSeverity severity)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    Statement update(m_db,
                     "UPDATE performance_incidents SET kind = ?, severity = MAX(severity, ?) "
                     "WHERE id = ? AND ended_at IS NULL;");
    if (!update)
        return;
    update.bindString(1, IncidentKinds::rawValue(kind));
    update.bindInt(2, static_cast<int>(IncidentSeverities::rawValue(severity)));
    update.bindInt64(3, id);
    update.step();
}

// An empty date writes NULL, clearing a recorded recovery start; only an open incident changes.
void DatabaseManager::setIncidentRecoveryStarted(int64_t id, const std::optional<QDateTime>& at)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    Statement update(m_db,
                     "UPDATE performance_incidents SET recovery_started_at = ? WHERE id = ? AND ended_at IS NULL;");
    if (!update)
        return;
    if (at)
        update.bindInt64(1, wholeSeconds(*at));
    else
        update.bindNull(1);
    update.bindInt64(2, id);
    update.step();
}

// Closes an open incident, never before its start: MAX(started_at, ?) turns an end of 900 for a
// start at 1000 into 1000. A confirmed recovery also sets the recovery start to that end unless
// one is already recorded.
void DatabaseManager::endIncident(int64_t id, const QDateTime& endedAt, bool recoveryConfirmed)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    std::optional<int64_t> startedAt;
    {
        Statement update(m_db, recoveryConfirmed
                             ? "UPDATE performance_incidents\n"
                               "SET ended_at = MAX(started_at, ?),\n"
                               "    recovery_started_at = COALESCE(recovery_started_at, MAX(started_at, ?))\n"
                               "WHERE id = ? AND ended_at IS NULL\n"
                               "RETURNING started_at;"
                             : "UPDATE performance_incidents\n"
                               "SET ended_at = MAX(started_at, ?)\n"
                               "WHERE id = ? AND ended_at IS NULL\n"
                               "RETURNING started_at;");
        if (!update)
            return;
        // The end is bound a second time only in the confirmed form, so the id is ?3 there and ?2
        // otherwise.
        int index = 1;
        update.bindInt64(index++, wholeSeconds(endedAt));
        if (recoveryConfirmed)
            update.bindInt64(index++, wholeSeconds(endedAt));
        update.bindInt64(index, id);
        // RETURNING gives a row only when an open incident was closed; an unknown or already ended
        // id leaves startedAt empty and the evidence as it was.
        if (update.step() == SQLITE_ROW)
            startedAt = update.columnInt64(0);
    } // finalized: the close is written before the evidence is recomputed
    // The refresh spans the stored start through endedAt as passed; refreshIncidentEvidence raises
    // an end before the start to the start.
    if (startedAt)
        refreshIncidentEvidence(id, dateFromSeconds(*startedAt), endedAt);
}

// Returns up to limit incidents, newest start first, with their evidence as stored; a database
// that cannot be connected gives none.
std::vector<PerformanceIncident> DatabaseManager::fetchIncidents(int limit)
{
    Lock lock(m_lock);
    if (!connected())
        return {};
    Statement query(m_db,
                    "SELECT id, started_at, detected_at, ended_at, kind, severity,\n"
                    "       peak_cpu, peak_memory_pressure, worst_memory_pressure_state,\n"
                    "       peak_network, min_battery,\n"
                    "       worst_thermal_state, top_cpu_process, top_cpu_usage,\n"
                    "       top_ram_process, top_ram_bytes, sample_count, dismissed_at,\n"
                    "       recovery_started_at\n"
                    "FROM performance_incidents\n"
                    "ORDER BY started_at DESC;");
    if (!query)
        return {};
    // Read newest first until the limit is reached. An incident whose start
    // is no number cannot be placed in time, and one of a kind or severity
    // this program does not know is no incident it can tell of: both are
    // left out (and count toward no limit), never shown as another one.
    const auto wanted = static_cast<size_t>(std::clamp(limit, 1, 500));
    std::vector<PerformanceIncident> incidents;
    // The size is tested first, so no row beyond the last wanted one is stepped.
    while (incidents.size() < wanted && query.step() == SQLITE_ROW) {
        const std::optional<QDateTime> startedAt = optionalDate(query, 1);
        const std::optional<IncidentKind> kind
            = IncidentKinds::fromRawValue(query.columnText(4).value_or(QString()));
        const std::optional<int64_t> severityRaw = optionalInteger(query, 5);
        const std::optional<IncidentSeverity> severity
            = severityRaw ? IncidentSeverities::fromRawValue(*severityRaw) : std::nullopt;
        if (!startedAt || !kind || !severity)
            continue;
        PerformanceIncident incident;
        incident.id = query.columnInt64(0);
        incident.startedAt = *startedAt;
        // Detected no earlier than it started, when the detection is no number.
        incident.detectedAt = optionalDate(query, 2).value_or(*startedAt);
        incident.endedAt = optionalDate(query, 3);
        incident.kind = *kind;
        incident.severity = *severity;
        incident.peakCPU = figure(query, 6);
        incident.peakMemoryPressure = figure(query, 7);
        incident.worstMemoryPressureState = pressureLevel(query, 8);
        incident.peakNetworkBytesPerSecond = figure(query, 9);
        incident.minimumBatteryPercentage = optionalInteger(query, 10);
        // A missing thermal state reads as Nominal, the value the evidence refresh also writes
        // when no sample has one.
        incident.worstThermalState = query.columnText(11).value_or(QStringLiteral("Nominal"));
        incident.topCPUProcess = query.columnText(12);
        incident.topCPUUsage = figure(query, 13);
        incident.topRAMProcess = query.columnText(14);
        // A missing top memory figure reads as 0 bytes.
        incident.topRAMBytes = nonNegativeBytes(optionalInteger(query, 15).value_or(0));
        incident.sampleCount = optionalInteger(query, 16).value_or(0);
        incident.dismissedAt = optionalDate(query, 17);
        incident.recoveryStartedAt = optionalDate(query, 18);
        incidents.push_back(std::move(incident));
    }
    return incidents;
}

// Sets or clears the dismissal time of each listed incident in one transaction: either every row
// is written or, when a step or the commit fails, none is.
void DatabaseManager::setIncidentsDismissed(const std::vector<int64_t>& ids, bool dismissed, const QDateTime& at)
{
    // Duplicates are dropped in first-seen order, so each id is updated once; an empty list
    // returns before the lock is taken.
    std::vector<int64_t> unique;
    for (int64_t id : ids) {
        if (std::find(unique.begin(), unique.end(), id) == unique.end())
            unique.push_back(id);
    }
    if (unique.empty())
        return;

    Lock lock(m_lock);
    if (!writable())
        return;
    // Without the transaction the updates would land one by one, so a
    // dismissal that cannot begin one changes nothing.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE TRANSACTION;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    Statement update(m_db, "UPDATE performance_incidents SET dismissed_at = ? WHERE id = ?;");
    if (!update) {
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
        return;
    }
    bool failed = false;
    for (int64_t id : unique) {
        // Each id starts from a reset statement with no bindings left from the one before.
        update.resetAndClear();
        if (dismissed)
            update.bindInt64(1, wholeSeconds(at));
        else
            update.bindNull(1);
        update.bindInt64(2, id);
        // An id that matches no row still gives SQLITE_DONE, so it fails nothing.
        if (update.step() != SQLITE_DONE) {
            failed = true;
            break;
        }
    }
    // Reset before COMMIT or ROLLBACK, so the statement holds nothing of its last step when the
    // transaction ends.
    update.resetAndClear();
    // A failed commit is answered with ROLLBACK, as a failed step is.
    if (failed || sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr);
}

// Reads the metrics rows around an incident, oldest first: from preRoll seconds before its start
// to postRoll seconds after its recorded end, or for an open incident up to now. For example, a
// start at 1000 s with preRoll 60 and an end at 1300 s with postRoll 120 reads rows stamped 940
// through 1420, both ends included.
std::vector<IncidentTimelineSample> DatabaseManager::fetchIncidentTimeline(const PerformanceIncident& incident,
                                                                         double preRoll, double postRoll)
{
    const auto seconds = [](const QDateTime& date) {
        return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
    };
    Lock lock(m_lock);
    if (!connected())
        return {};
    // The cast drops the fraction toward zero: a start of 1000.9 s less 60 gives 940.
    const auto start = static_cast<int64_t>(seconds(incident.startedAt) - preRoll);
    // An end stored before the start (a clock set back meanwhile) ends the
    // window at the start, and an open incident's reaches now or its start,
    // whichever is later: the rows from its start on are read, never none.
    const int64_t end = incident.endedAt ? static_cast<int64_t>(seconds(*incident.recordedEnd()) + postRoll)
                                         : std::max(nowSeconds(), static_cast<int64_t>(seconds(incident.startedAt)));
    Statement query(m_db,
                    "SELECT id, timestamp, cpu_usage, memory_pressure, memory_pressure_state, upload_speed,\n"
                    "       download_speed, battery_percentage, is_charging, thermal_state,\n"
                    "       top_cpu_process, top_cpu_usage, top_ram_process, top_ram_bytes\n"
                    "FROM metrics_history\n"
                    "WHERE timestamp BETWEEN ? AND ?\n"
                    "ORDER BY timestamp ASC;");
    if (!query)
        return {};
    query.bindInt64(1, start);
    query.bindInt64(2, end);
    std::vector<IncidentTimelineSample> samples;
    while (query.step() == SQLITE_ROW) {
        IncidentTimelineSample sample;
        sample.id = query.columnInt64(0);
        sample.timestamp = dateFromSeconds(query.columnInt64(1));
        sample.cpuUsage = figure(query, 2);
        sample.memoryPressure = figure(query, 3);
        sample.memoryPressureState = pressureLevel(query, 4);
        sample.uploadSpeed = figure(query, 5);
        sample.downloadSpeed = figure(query, 6);
        sample.batteryPercentage = optionalInteger(query, 7);
        // A missing charging state leaves isCharging at its default; any nonzero number reads as
        // charging.
        if (const std::optional<int64_t> charging = optionalInteger(query, 8))
            sample.isCharging = *charging != 0;
        // A missing thermal state reads as Unknown here, unlike the Nominal an incident's summary
        // falls back to.
        sample.thermalState = query.columnText(9).value_or(QStringLiteral("Unknown"));
        sample.topCPUProcess = query.columnText(10);
        sample.topCPUUsage = figure(query, 11);
        sample.topRAMProcess = query.columnText(12);
        sample.topRAMBytes = nonNegativeBytes(optionalInteger(query, 13).value_or(0));
        samples.push_back(std::move(sample));
    }
    return samples;
}
