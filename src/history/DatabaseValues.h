#pragma once

// How DatabaseManager keeps its values in the history database: times as
// whole seconds since 1970, byte counts as signed 64-bit integers, pressure
// levels as their raw values. Shared by the files that make up DatabaseManager
// and by nothing else.

#include "common/Clock.h"
#include "common/PlausibleValue.h"
#include "history/Statement.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QByteArray>
#include <QDateTime>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace DatabaseValues {

using Lock = std::lock_guard<std::recursive_mutex>;

// The columns of a stored snapshot, in the order snapshot rows are read.
inline constexpr const char* kSnapshotColumns =
    "SELECT timestamp, cpu_usage, ram_usage, disk_free, upload_speed, download_speed,\n"
    "       memory_pressure, memory_pressure_state, thermal_state,\n"
    "       top_cpu_process, top_cpu_usage\n";

inline int64_t wholeSeconds(const QDateTime& date)
{
    return date.toMSecsSinceEpoch() / 1000; // toward zero
}

inline int64_t nowSeconds()
{
    return wholeSeconds(Clock::shared().now());
}

inline QDateTime dateFromSeconds(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// An aggregate's argument for a column (or a bound parameter such as "?1"):
// its value where that can be a real figure (see PlausibleValue), else NULL,
// which aggregates, MAX and MIN pass over and COALESCE replaces.
inline QByteArray plausibleBetween(const char* column, const QByteArray& ceiling)
{
    return QByteArray("CASE WHEN ") + column + " BETWEEN 0 AND " + ceiling + " THEN " + column + " END";
}

inline QByteArray plausiblePercent(const char* column)
{
    return plausibleBetween(column, QByteArray::number(PlausibleValue::kPercentCeiling));
}

inline QByteArray plausibleByteCount(const char* column)
{
    return QByteArray("CASE WHEN ") + column + " >= 0 AND " + column + " < "
        + QByteArray::number(PlausibleValue::kByteCountLimit, 'g', 17) + " THEN " + column + " END";
}

inline int64_t clampedBytes(uint64_t bytes)
{
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return static_cast<int64_t>(bytes > largest ? largest : bytes);
}

inline uint64_t nonNegativeBytes(int64_t stored)
{
    return stored < 0 ? 0 : static_cast<uint64_t>(stored);
}

inline MemoryPressureLevel pressureLevel(int raw)
{
    return MemoryPressureLevels::fromRawValue(raw).value_or(MemoryPressureLevel::unavailable);
}

// A stored figure as read back: NaN where the column is NULL (SQLite stores
// a NaN as NULL), so a missing figure stays missing up to every chart and
// summary instead of reading as 0.
inline double figure(const Statement& row, int column)
{
    if (row.isNull(column))
        return std::numeric_limits<double>::quiet_NaN();
    return row.columnDouble(column);
}

inline std::optional<QDateTime> optionalDate(const Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return dateFromSeconds(row.columnInt64(column));
}

} // namespace DatabaseValues
