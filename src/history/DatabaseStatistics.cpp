// DatabaseManager: the weekly aggregates and the short-against-long trends.

#include "history/DatabaseManager.h"

#include "history/DatabaseValues.h"
#include "history/Statement.h"

#include <sqlite3.h>

using namespace DatabaseValues;

// Returns none when the store is not connected, the statement cannot be prepared, or no row lies
// in the closed span from now minus lastSeconds to now; with now at 1,000,000 and lastSeconds
// 3,600, only rows stamped 996,400 through 1,000,000 are read.
std::optional<DatabaseManager::WeeklyStats> DatabaseManager::weeklyStats(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!connected())
        return std::nullopt;
    // Rows stamped later than now (by a clock that was wrong then) lie
    // outside every span; a figure that cannot be real counts toward no mean
    // or extreme, though its row is still counted.
    static const QByteArray sql = [] {
        const QByteArray cpu = plausiblePercent("cpu_usage");
        const QByteArray pressure = plausiblePercent("memory_pressure");
        return "SELECT COUNT(*), MIN(timestamp), MAX(timestamp),\n"
               "       AVG(" + cpu + "), MAX(" + cpu + "),\n"
               "       AVG(" + pressure + "), MAX(" + pressure + "),\n"
               "       MIN(" + plausibleByteCount("disk_free") + "),\n"
               "       AVG(" + plausibleByteCount("upload_speed") + "),\n"
               "       AVG(" + plausibleByteCount("download_speed") + ")\n"
               "FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?2;";
    }();
    Statement query(m_db, sql.constData());
    if (!query)
        return std::nullopt;
    const int64_t now = nowSeconds();
    query.bindInt64(1, now - lastSeconds);
    query.bindInt64(2, now);
    // COUNT(*) always yields one row, even for an empty span, so a count of zero and not a missing
    // row tells that nothing was found.
    if (query.step() != SQLITE_ROW || query.columnInt64(0) <= 0)
        return std::nullopt;
    WeeklyStats stats;
    stats.sampleCount = query.columnInt64(0);
    stats.earliest = dateFromSeconds(query.columnInt64(1));
    stats.latest = dateFromSeconds(query.columnInt64(2));
    stats.avgCPU = query.columnDouble(3);
    stats.peakCPU = query.columnDouble(4);
    stats.avgPressure = query.columnDouble(5);
    stats.peakPressure = query.columnDouble(6);
    stats.minDiskFree = query.columnDouble(7);
    stats.avgUpload = query.columnDouble(8);
    stats.avgDownload = query.columnDouble(9);
    return stats;
}

// Compares each metric's mean over the short window with its mean over the long one, and reports
// only the metrics that moved or are high.
std::vector<DatabaseManager::TrendResult> DatabaseManager::detectTrends(int64_t shortWindow, int64_t longWindow)
{
    using Direction = TrendResult::TrendDirection;
    using Severity = TrendResult::TrendSeverity;

    // The mutex is recursive, so the fetches below can take it again; holding it across both keeps
    // a write from falling between them.
    Lock lock(m_lock); // both reads see the same history
    const std::vector<SystemSnapshot> recent = fetchHistory(shortWindow);
    const std::vector<SystemSnapshot> baseline = fetchHistory(longWindow);
    if (recent.empty() || baseline.empty())
        return {};

    // Both metrics are percents; a figure that cannot be real counts toward
    // neither mean.
    const auto mean = [](const std::vector<SystemSnapshot>& rows, double SystemSnapshot::*field) {
        return PlausibleValue::mean(rows, [field](const SystemSnapshot& row) { return PlausibleValue::percent(row.*field); });
    };
    // Baseline 45 and recent 60 give a ratio of 1.33, which is rising; 45 against 60 gives 0.75,
    // which is falling. A baseline of zero or less is steady, so no division by zero occurs.
    const auto direction = [](double recentMean, double baselineMean) {
        if (baselineMean <= 0)
            return Direction::steady;
        const double ratio = recentMean / baselineMean;
        if (ratio > 1.2)
            return Direction::rising;
        if (ratio < 0.8)
            return Direction::falling;
        return Direction::steady;
    };
    // Both bounds are inclusive: a CPU mean of exactly 75 is high, and 50 is elevated.
    const auto severity = [](double recentMean, double high, double elevated) {
        if (recentMean >= high)
            return Severity::high;
        if (recentMean >= elevated)
            return Severity::elevated;
        return Severity::normal;
    };

    std::vector<TrendResult> results;
    // A metric with no plausible figure in either window is skipped, not reported as zero.
    const auto consider = [&](const QString& metric, double SystemSnapshot::*field, double high, double elevated) {
        const std::optional<double> recentMean = mean(recent, field);
        const std::optional<double> baselineMean = mean(baseline, field);
        if (!recentMean || !baselineMean)
            return;
        TrendResult result { metric, *recentMean, *baselineMean, direction(*recentMean, *baselineMean),
                             severity(*recentMean, high, elevated) };
        // A steady metric is kept only when it is high: CPU at 80 against a baseline of 70 has a
        // ratio of 1.14, which is steady but high, so it is reported. A steady elevated metric is
        // dropped.
        if (result.trend != Direction::steady || result.severity == Severity::high)
            results.push_back(std::move(result));
    };
    consider(QStringLiteral("CPU"), &SystemSnapshot::cpuUsage, 75, 50);
    consider(QStringLiteral("Memory Pressure"), &SystemSnapshot::memoryPressure, 85, 60);
    return results;
}

// The names are compared as text by directionFromRawValue; the final return is reached only for a
// value outside the listed enumerators.
QString DatabaseManager::TrendResult::rawValue(TrendDirection direction)
{
    switch (direction) {
    case TrendDirection::rising: return QStringLiteral("rising");
    case TrendDirection::falling: return QStringLiteral("falling");
    case TrendDirection::steady: return QStringLiteral("steady");
    }
    return {};
}

QString DatabaseManager::TrendResult::rawValue(TrendSeverity severity)
{
    switch (severity) {
    case TrendSeverity::normal: return QStringLiteral("normal");
    case TrendSeverity::elevated: return QStringLiteral("elevated");
    case TrendSeverity::high: return QStringLiteral("high");
    }
    return {};
}

// Inverse of rawValue by a linear search; text that matches no name gives none, not a default
// direction.
std::optional<DatabaseManager::TrendResult::TrendDirection>
DatabaseManager::TrendResult::directionFromRawValue(const QString& raw)
{
    for (TrendDirection direction : allDirections) {
        if (rawValue(direction) == raw)
            return direction;
    }
    return std::nullopt;
}

std::optional<DatabaseManager::TrendResult::TrendSeverity>
DatabaseManager::TrendResult::severityFromRawValue(const QString& raw)
{
    for (TrendSeverity severity : allSeverities) {
        if (rawValue(severity) == raw)
            return severity;
    }
    return std::nullopt;
}

// Branch order decides the sentence: a falling metric reads as trending downward whatever its
// severity, and a rising one with normal severity falls through to the normal sentence.
QString DatabaseManager::TrendResult::summary() const
{
    if (trend == TrendDirection::rising && severity == TrendSeverity::high)
        return metric + QStringLiteral(" has been rising significantly over the last hour — currently well above baseline.");
    if (trend == TrendDirection::rising && severity == TrendSeverity::elevated)
        return metric + QStringLiteral(" is trending above its normal baseline.");
    if (trend == TrendDirection::falling)
        return metric + QStringLiteral(" is trending downward.");
    // A steady metric is kept when it is high: its card is red, so the
    // sentence must not call it normal.
    if (severity == TrendSeverity::high)
        return metric + QStringLiteral(" has stayed high over the last hour.");
    if (severity == TrendSeverity::elevated)
        return metric + QStringLiteral(" is holding above its normal levels.");
    return metric + QStringLiteral(" is at normal levels.");
}
