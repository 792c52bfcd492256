#pragma once

#include "alerts/AnomalyMetric.h"

#include <QString>

// A metric whose last 15 minutes lie far above its seven-day norm.
struct Anomaly {
    AnomalyMetric metric = AnomalyMetric::cpu;
    double recentMedian = 0;   // percent
    double baselineMedian = 0; // percent
    double score = 0;          // modified z-score

    bool operator==(const Anomaly&) const = default;

    // "CPU is at 50% — well above its usual 20% for your computer."
    QString detail() const;
};
