// DatabaseManager: the evidence of an incident, recomputed over a span of
// history or merged from one observation.

#include "history/DatabaseManager.h"

#include "history/DatabaseValues.h"
#include "history/Statement.h"

#include <algorithm>

using namespace DatabaseValues;

namespace {

// Every evidence column recomputed from the metrics rows of one span; the
// eleven pairs of placeholders are the span's start and end, the last one
// the incident.
constexpr const char* kRefreshEvidence =
    "UPDATE performance_incidents SET\n"
    "    peak_cpu = COALESCE((\n"
    "        SELECT MAX(cpu_usage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    peak_memory_pressure = COALESCE((\n"
    "        SELECT MAX(memory_pressure) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    worst_memory_pressure_state = COALESCE((\n"
    "        SELECT MAX(memory_pressure_state) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    peak_network = COALESCE((\n"
    "        SELECT MAX(MAX(0, upload_speed) + MAX(0, download_speed))\n"
    "        FROM metrics_history WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    min_battery = (\n"
    "        SELECT MIN(battery_percentage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ),\n"
    "    worst_thermal_state = COALESCE((\n"
    "        SELECT thermal_state FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ? AND thermal_state IS NOT NULL\n"
    "        ORDER BY CASE LOWER(thermal_state)\n"
    "            WHEN 'critical' THEN 3 WHEN 'serious' THEN 2\n"
    "            WHEN 'fair' THEN 1 ELSE 0 END DESC\n"
    "        LIMIT 1\n"
    "    ), 'Nominal'),\n"
    "    top_cpu_process = (\n"
    "        SELECT top_cpu_process FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "          AND top_cpu_process IS NOT NULL AND top_cpu_process != ''\n"
    "        ORDER BY top_cpu_usage DESC LIMIT 1\n"
    "    ),\n"
    "    top_cpu_usage = COALESCE((\n"
    "        SELECT MAX(top_cpu_usage) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    top_ram_process = (\n"
    "        SELECT top_ram_process FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "          AND top_ram_process IS NOT NULL AND top_ram_process != ''\n"
    "        ORDER BY top_ram_bytes DESC LIMIT 1\n"
    "    ),\n"
    "    top_ram_bytes = COALESCE((\n"
    "        SELECT MAX(top_ram_bytes) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    ), 0),\n"
    "    sample_count = (\n"
    "        SELECT COUNT(*) FROM metrics_history\n"
    "        WHERE timestamp BETWEEN ? AND ?\n"
    "    )\n"
    "WHERE id = ?;";

constexpr const char* kMergeEvidence =
    "UPDATE performance_incidents SET\n"
    "    peak_cpu = MAX(peak_cpu, ?),\n"
    "    peak_memory_pressure = MAX(peak_memory_pressure, ?),\n"
    "    worst_memory_pressure_state = MAX(worst_memory_pressure_state, ?),\n"
    "    peak_network = MAX(peak_network, ?),\n"
    "    min_battery = CASE\n"
    "        WHEN ? IS NULL THEN min_battery\n"
    "        WHEN min_battery IS NULL THEN ?\n"
    "        ELSE MIN(min_battery, ?)\n"
    "    END,\n"
    "    worst_thermal_state = CASE\n"
    "        WHEN ? = 'Critical' THEN 'Critical'\n"
    "        WHEN ? = 'Serious' AND worst_thermal_state != 'Critical' THEN 'Serious'\n"
    "        WHEN ? = 'Fair' AND worst_thermal_state = 'Nominal' THEN 'Fair'\n"
    "        ELSE worst_thermal_state\n"
    "    END,\n"
    "    top_cpu_process = CASE WHEN ? > top_cpu_usage THEN ? ELSE top_cpu_process END,\n"
    "    top_cpu_usage = MAX(top_cpu_usage, ?),\n"
    "    top_ram_process = CASE WHEN ? > top_ram_bytes THEN ? ELSE top_ram_process END,\n"
    "    top_ram_bytes = MAX(top_ram_bytes, ?),\n"
    "    sample_count = sample_count + 1\n"
    "WHERE id = ? AND ended_at IS NULL;";

} // namespace

void DatabaseManager::refreshIncidentEvidence(int64_t id, const QDateTime& from, const QDateTime& through)
{
    const int64_t start = wholeSeconds(from);
    const int64_t end = std::max(start, wholeSeconds(through));
    Statement update(m_db, kRefreshEvidence);
    if (!update)
        return;
    for (int pair = 0; pair < 11; ++pair) {
        update.bindInt64(2 * pair + 1, start);
        update.bindInt64(2 * pair + 2, end);
    }
    update.bindInt64(23, id);
    update.step();
}

void DatabaseManager::updateIncidentEvidence(int64_t id, const IncidentObservation& observation)
{
    Lock lock(m_lock);
    if (!m_db)
        return;
    Statement update = keptStatement(kMergeEvidence);
    if (!update)
        return;
    update.bindDouble(1, observation.cpuUsage);
    update.bindDouble(2, observation.estimatedMemoryPressure);
    update.bindInt(3, MemoryPressureLevels::rawValue(observation.memoryPressureState));
    update.bindDouble(4, observation.networkBytesPerSecond());
    for (int index = 5; index <= 7; ++index) {
        if (observation.batteryPercentage)
            update.bindInt64(index, *observation.batteryPercentage);
        else
            update.bindNull(index);
    }
    for (int index = 8; index <= 10; ++index)
        update.bindText(index, observation.thermalState);
    update.bindDouble(11, observation.topCPUUsage);
    update.bindText(12, observation.topCPUProcess);
    update.bindDouble(13, observation.topCPUUsage);
    update.bindInt64(14, clampedBytes(observation.topRAMBytes));
    update.bindText(15, observation.topRAMProcess);
    update.bindInt64(16, clampedBytes(observation.topRAMBytes));
    update.bindInt64(17, id);
    update.step();
}
