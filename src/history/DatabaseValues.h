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

// Whether a stored value is a number. A file written by another program or
// an older version can hold text or bytes where a number belongs ("soon",
// "12,5", "2026-12-16 10:00:00"), which SQLite keeps as they are: such a
// value is no time and no figure. Every read treats it as missing: a row
// whose time is no number is left out, a figure that is no number is a gap
// (NaN), a count, level or date none; and no write copies it anywhere.
//
// In a statement: the test of a column or parameter. A range with an upper
// bound (`timestamp <= ?`) leaves such values out by itself, since SQLite
// orders every number before any text or bytes.
inline QByteArray isNumber(const char* column)
{
    return QByteArray("(typeof(") + column + ") IN ('integer', 'real'))";
}

// In a read row: the same test.
inline bool isNumber(const Statement& row, int column)
{
    return row.isNumber(column);
}

// An aggregate's argument for a column (or a bound parameter such as "?1"):
// its value where that can be a real figure (see PlausibleValue), else NULL,
// which aggregates, MAX and MIN pass over and COALESCE replaces.
inline QByteArray plausibleBetween(const char* column, const QByteArray& ceiling)
{
    return "CASE WHEN " + isNumber(column) + " AND " + column + " BETWEEN 0 AND " + ceiling + " THEN " + column
        + " END";
}

inline QByteArray plausiblePercent(const char* column)
{
    return plausibleBetween(column, QByteArray::number(PlausibleValue::kPercentCeiling));
}

inline QByteArray plausibleByteCount(const char* column)
{
    return "CASE WHEN " + isNumber(column) + " AND " + column + " >= 0 AND " + column + " < "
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

// A stored whole number (a count, a level, seconds); none where the column
// is NULL or holds no number.
inline std::optional<int64_t> optionalInteger(const Statement& row, int column)
{
    if (!isNumber(row, column))
        return std::nullopt;
    return row.columnInt64(column);
}

// A stored pressure level; unavailable where it is none of the known raw
// values or no number.
inline MemoryPressureLevel pressureLevel(const Statement& row, int column)
{
    const std::optional<int64_t> raw = optionalInteger(row, column);
    if (!raw || *raw < std::numeric_limits<int>::min() || *raw > std::numeric_limits<int>::max())
        return MemoryPressureLevel::unavailable;
    return MemoryPressureLevels::fromRawValue(static_cast<int>(*raw)).value_or(MemoryPressureLevel::unavailable);
}

// A stored figure as read back: NaN where the column is NULL (SQLite stores
// a NaN as NULL) or holds no number, so a missing figure stays missing up to
// every chart and summary instead of reading as 0.
inline double figure(const Statement& row, int column)
{
    if (!isNumber(row, column))
        return std::numeric_limits<double>::quiet_NaN();
    return row.columnDouble(column);
}

// A stored time; none where the column is NULL or holds no number.
inline std::optional<QDateTime> optionalDate(const Statement& row, int column)
{
    const std::optional<int64_t> seconds = optionalInteger(row, column);
    if (!seconds)
        return std::nullopt;
    return dateFromSeconds(*seconds);
}

} // namespace DatabaseValues
