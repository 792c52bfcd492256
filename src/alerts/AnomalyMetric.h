#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

// A metric whose recent level is compared with its seven-day norm.
enum class AnomalyMetric {
    cpu,            // system CPU load, percent
    memoryPressure, // estimated memory pressure, percent
};

namespace AnomalyMetrics {

inline constexpr std::array<AnomalyMetric, 2> allCases { AnomalyMetric::cpu, AnomalyMetric::memoryPressure };

QString rawValue(AnomalyMetric metric);                        // "cpu", "memoryPressure"
std::optional<AnomalyMetric> fromRawValue(const QString& raw); // exactly those two texts
QString column(AnomalyMetric metric);                          // "cpu_usage", "memory_pressure"
QString displayName(AnomalyMetric metric);                     // "CPU", "Memory pressure"
// The lowest recent median (percent) that may count as an anomaly.
double absoluteFloor(AnomalyMetric metric);                    // 40, 55

} // namespace AnomalyMetrics
