// DatabaseManager: the evidence of an incident, recomputed over a span of
// history or merged from one observation.

#include "history/DatabaseManager.h"

#include "history/DatabaseValues.h"
#include "history/Statement.h"
#include "monitoring/SystemInfo.h"

#include <algorithm>

using namespace DatabaseValues;

namespace {

// The highest CPU share one process of this machine can have.
double processPercentCeiling()
{
    return PlausibleValue::processPercentCeiling(SystemInfo::shared().logicalCores);
}

// The evidence counts only figures that can be real (as the weekly figures
// do): a row holding an impossible one is still a sample, but that figure
// decides no peak, lowest value or top process. A row's throughput is the sum
// of its directions that can be real.

// Every evidence column recomputed from the metrics rows of one span: ?1 and
// ?2 the span's start and end, ?3 the highest process CPU share, ?4 the
// incident.
const QByteArray& refreshEvidenceSql()
{
    static const QByteArray sql = [] {
        const QByteArray span = "FROM metrics_history WHERE timestamp BETWEEN ?1 AND ?2";
        const QByteArray topCPU = plausibleBetween("top_cpu_usage", "?3");
        const QByteArray topRAM = plausibleByteCount("top_ram_bytes");
        return "UPDATE performance_incidents SET\n"
               "    peak_cpu = COALESCE((SELECT MAX(" + plausiblePercent("cpu_usage") + ") " + span + "), 0),\n"
               "    peak_memory_pressure = COALESCE((\n"
               "        SELECT MAX(" + plausiblePercent("memory_pressure") + ") " + span + "\n"
               "    ), 0),\n"
               "    worst_memory_pressure_state = COALESCE((\n"
               "        SELECT MAX(CASE WHEN " + isNumber("memory_pressure_state") + " THEN memory_pressure_state END) "
               + span + "\n"
               "    ), 0),\n"
               "    peak_network = COALESCE((\n"
               "        SELECT MAX(COALESCE(" + plausibleByteCount("upload_speed") + ", 0)\n"
               "                 + COALESCE(" + plausibleByteCount("download_speed") + ", 0)) " + span + "\n"
               "    ), 0),\n"
               "    min_battery = (SELECT MIN(" + plausiblePercent("battery_percentage") + ") " + span + "),\n"
               "    worst_thermal_state = COALESCE((\n"
               "        SELECT thermal_state " + span + " AND thermal_state IS NOT NULL\n"
               "        ORDER BY CASE LOWER(thermal_state)\n"
               "            WHEN 'critical' THEN 3 WHEN 'serious' THEN 2\n"
               "            WHEN 'fair' THEN 1 ELSE 0 END DESC\n"
               "        LIMIT 1\n"
               "    ), 'Nominal'),\n"
               "    top_cpu_process = (\n"
               "        SELECT top_cpu_process " + span + "\n"
               "          AND top_cpu_process IS NOT NULL AND top_cpu_process != ''\n"
               "          AND " + topCPU + " IS NOT NULL\n"
               "        ORDER BY top_cpu_usage DESC LIMIT 1\n"
               "    ),\n"
               "    top_cpu_usage = COALESCE((SELECT MAX(" + topCPU + ") " + span + "), 0),\n"
               "    top_ram_process = (\n"
               "        SELECT top_ram_process " + span + "\n"
               "          AND top_ram_process IS NOT NULL AND top_ram_process != ''\n"
               "          AND " + topRAM + " IS NOT NULL\n"
               "        ORDER BY top_ram_bytes DESC LIMIT 1\n"
               "    ),\n"
               "    top_ram_bytes = COALESCE((SELECT MAX(" + topRAM + ") " + span + "), 0),\n"
               "    sample_count = (SELECT COUNT(*) " + span + ")\n"
               "WHERE id = ?4;";
    }();
    return sql;
}

// One observation merged into an open incident: ?1 CPU, ?2 estimated
// pressure, ?3 pressure level, ?4 upload, ?5 download, ?6 battery level (may
// be NULL), ?7 thermal state, ?8 and ?9 the top process's CPU share and name,
// ?10 and ?11 the top process's memory and name, ?12 the highest process CPU
// share, ?13 the incident. A figure that cannot be real leaves its column as
// it is.
const QByteArray& mergeEvidenceSql()
{
    static const QByteArray sql = [] {
        const QByteArray cpu = plausiblePercent("?1");
        const QByteArray pressure = plausiblePercent("?2");
        const QByteArray battery = plausiblePercent("?6");
        const QByteArray topCPU = plausibleBetween("?8", "?12");
        return "UPDATE performance_incidents SET\n"
               "    peak_cpu = MAX(peak_cpu, COALESCE(" + cpu + ", peak_cpu)),\n"
               "    peak_memory_pressure = MAX(peak_memory_pressure, COALESCE(" + pressure + ", peak_memory_pressure)),\n"
               "    worst_memory_pressure_state = MAX(worst_memory_pressure_state, ?3),\n"
               "    peak_network = MAX(peak_network, COALESCE(" + plausibleByteCount("?4") + ", 0)\n"
               "                                     + COALESCE(" + plausibleByteCount("?5") + ", 0)),\n"
               "    min_battery = COALESCE(MIN(min_battery, " + battery + "), min_battery, " + battery + "),\n"
               "    worst_thermal_state = CASE\n"
               "        WHEN ?7 = 'Critical' THEN 'Critical'\n"
               "        WHEN ?7 = 'Serious' AND worst_thermal_state != 'Critical' THEN 'Serious'\n"
               "        WHEN ?7 = 'Fair' AND worst_thermal_state = 'Nominal' THEN 'Fair'\n"
               "        ELSE worst_thermal_state\n"
               "    END,\n"
               "    top_cpu_process = CASE WHEN " + topCPU + " > top_cpu_usage THEN ?9 ELSE top_cpu_process END,\n"
               "    top_cpu_usage = MAX(top_cpu_usage, COALESCE(" + topCPU + ", top_cpu_usage)),\n"
               "    top_ram_process = CASE WHEN ?10 > top_ram_bytes THEN ?11 ELSE top_ram_process END,\n"
               "    top_ram_bytes = MAX(top_ram_bytes, ?10),\n"
               "    sample_count = sample_count + 1\n"
               "WHERE id = ?13 AND ended_at IS NULL;";
    }();
    return sql;
}

} // namespace

void DatabaseManager::refreshIncidentEvidence(int64_t id, const QDateTime& from, const QDateTime& through)
{
    const int64_t start = wholeSeconds(from);
    const int64_t end = std::max(start, wholeSeconds(through));
    Statement update(m_db, refreshEvidenceSql());
    if (!update)
        return;
    update.bindInt64(1, start);
    update.bindInt64(2, end);
    update.bindDouble(3, processPercentCeiling());
    update.bindInt64(4, id);
    update.step();
}

void DatabaseManager::updateIncidentEvidence(int64_t id, const IncidentObservation& observation)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    Statement update = keptStatement(mergeEvidenceSql().constData());
    if (!update)
        return;
    update.bindDouble(1, observation.cpuUsage);
    update.bindDouble(2, observation.estimatedMemoryPressure);
    update.bindInt(3, MemoryPressureLevels::rawValue(observation.memoryPressureState));
    update.bindDouble(4, observation.uploadSpeed);
    update.bindDouble(5, observation.downloadSpeed);
    if (observation.batteryPercentage)
        update.bindInt64(6, *observation.batteryPercentage);
    else
        update.bindNull(6);
    update.bindText(7, observation.thermalState);
    update.bindDouble(8, observation.topCPUUsage);
    update.bindText(9, observation.topCPUProcess);
    update.bindInt64(10, clampedBytes(observation.topRAMBytes));
    update.bindText(11, observation.topRAMProcess);
    update.bindDouble(12, processPercentCeiling());
    update.bindInt64(13, id);
    update.step();
}
