/*
 * Decides per metric whether the median of the last 15 minutes of stored samples lies far above a
 * seven-day norm. baseline() computes that norm (median and median absolute deviation) from the
 * history store and caches it per metric with the time it was computed. check() then fetches the
 * recent samples and scores them against it. The cache is guarded by m_baselineLock, which is
 * released before any database query and taken again only to store the result.
 */
#include "alerts/AnomalyDetector.h"

#include "common/Clock.h"
#include "history/DatabaseManager.h"

#include <algorithm>
#include <cmath>

namespace {
// Scales the median absolute deviation to a standard deviation's size.
constexpr double kModifiedZFactor = 0.6745;
} // namespace

AnomalyDetector& AnomalyDetector::shared()
{
    static AnomalyDetector detector(DatabaseManager::shared());
    return detector;
}

AnomalyDetector::AnomalyDetector(DatabaseManager& database)
    : m_database(database)
{
}

// The vector is taken by value because nth_element reorders it. Example: {9,1,5,3} has middle 2,
// so nth_element puts 5 there with only 1 and 3 before it; the largest of those, 3, is the other
// middle value, giving (3+5)/2 = 4.
double AnomalyDetector::median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    const double upper = values[middle];
    if (values.size() % 2 == 1)
        return upper;
    const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return (lower + upper) * 0.5;
}

std::optional<MetricBaseline> AnomalyDetector::baseline(AnomalyMetric metric)
{
    const QDateTime now = Clock::shared().now();
    {
        std::lock_guard lock(m_baselineLock);
        const auto cached = m_baselines.find(metric);
        // A clock set back makes the age negative, which still counts as fresh.
        if (cached != m_baselines.end()
            && static_cast<double>(cached->second.computedAt.msecsTo(now)) / 1000.0 < baselineTTL)
            return cached->second;
    }

    std::vector<double> values = m_database.fetchMetricValues(AnomalyMetrics::column(metric), baselineWindowSeconds);
    // Too few samples gives no baseline and caches nothing, so the next call queries again; a
    // baseline that is cached but has under minBaselineSamples is skipped by check() until it
    // expires.
    if (static_cast<std::int64_t>(values.size()) < minRecentSamples)
        return std::nullopt;

    const double m = median(values);
    const auto count = static_cast<std::int64_t>(values.size());
    for (double& value : values)
        value = std::abs(value - m);
    // The deviations overwrite the samples in place, and the count is taken beforehand.
    const MetricBaseline result { m, median(std::move(values)), count, now };

    std::lock_guard lock(m_baselineLock);
    m_baselines[metric] = result;
    return result;
}

std::vector<Anomaly> AnomalyDetector::check()
{
    std::vector<Anomaly> anomalies;
    for (const AnomalyMetric metric : AnomalyMetrics::allCases) {
        const auto b = baseline(metric);
        if (!b || b->sampleCount < minBaselineSamples)
            continue;
        const std::vector<double> recent
            = m_database.fetchMetricValues(AnomalyMetrics::column(metric), recentWindowSeconds);
        if (static_cast<std::int64_t>(recent.size()) < minRecentSamples)
            continue;
        const double r = median(recent);
        if (r < AnomalyMetrics::absoluteFloor(metric))
            continue;
        // The floor stops a near-constant history (MAD close to 0) from turning any small rise
        // into a huge score. Example: baseline median 20, MAD 2, recent 50: floor max(1, 1) = 1,
        // spread 2, score 30 × 0.6745 / 2 ≈ 10.1, above 3.5.
        const double madFloor = std::max(b->median * madFloorFraction, 1.0);
        const double spread = std::max(b->mad, madFloor);
        const double score = (r - b->median) * kModifiedZFactor / spread;
        if (score >= scoreThreshold)
            anomalies.push_back({ metric, r, b->median, score });
    }
    return anomalies;
}
