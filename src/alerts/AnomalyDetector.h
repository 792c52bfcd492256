#pragma once

#include "alerts/Anomaly.h"
#include "alerts/AnomalyMetric.h"
#include "alerts/MetricBaseline.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

class DatabaseManager;

// Tells whether the recent CPU load or memory pressure lies far above the
// machine's own seven-day norm. Per metric the norm is the median and the
// median absolute deviation of the stored samples of the last seven days
// (kept for an hour); the median of the last 15 minutes is compared with it
// by a modified z-score.
//
// check() queries the history store synchronously: run it off the main
// thread. It may run on any thread; the baseline cache has its own lock,
// never held across a query.
class AnomalyDetector {
public:
    static constexpr std::int64_t baselineWindowSeconds = 604800;
    static constexpr std::int64_t recentWindowSeconds = 900;
    static constexpr double baselineTTL = 3600;
    static constexpr std::int64_t minBaselineSamples = 2000;
    static constexpr std::int64_t minRecentSamples = 30;
    static constexpr double scoreThreshold = 3.5;
    static constexpr double madFloorFraction = 0.05;

    // On the shared history store.
    static AnomalyDetector& shared();

    explicit AnomalyDetector(DatabaseManager& database);

    // The anomalies found now, at most one per metric, CPU first. A history
    // that is missing or too short gives none.
    std::vector<Anomaly> check();

    // The median of the values; 0 for none.
    static double median(std::vector<double> values);

private:
    std::optional<MetricBaseline> baseline(AnomalyMetric metric);

    DatabaseManager& m_database;
    std::map<AnomalyMetric, MetricBaseline> m_baselines;
    std::mutex m_baselineLock;
};
