#pragma once

#include <QDateTime>
#include <cstdint>

// A metric's norm over the last seven days of stored samples.
struct MetricBaseline {
    double median = 0;
    double mad = 0;              // median absolute deviation from the median
    std::int64_t sampleCount = 0;
    QDateTime computedAt;

    bool operator==(const MetricBaseline&) const = default;
};
