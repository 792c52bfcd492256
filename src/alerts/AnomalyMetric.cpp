/*
 * Maps each anomaly metric to its stored text, database column, display name and lowest alerting
 * level.
 */
#include "alerts/AnomalyMetric.h"

namespace AnomalyMetrics {

QString rawValue(AnomalyMetric metric)
{
    switch (metric) {
    case AnomalyMetric::cpu:
        return QStringLiteral("cpu");
    case AnomalyMetric::memoryPressure:
        return QStringLiteral("memoryPressure");
    }
    // Reached only for a value outside the two enumerators; the empty text matches no case in
    // fromRawValue.
    return {};
}

std::optional<AnomalyMetric> fromRawValue(const QString& raw)
{
    for (const AnomalyMetric metric : allCases) {
        if (rawValue(metric) == raw)
            return metric;
    }
    return std::nullopt;
}

QString column(AnomalyMetric metric)
{
    // Any value other than cpu maps to memory pressure here and in the two functions below.
    return metric == AnomalyMetric::cpu ? QStringLiteral("cpu_usage") : QStringLiteral("memory_pressure");
}

QString displayName(AnomalyMetric metric)
{
    return metric == AnomalyMetric::cpu ? QStringLiteral("CPU") : QStringLiteral("Memory pressure");
}

double absoluteFloor(AnomalyMetric metric)
{
    return metric == AnomalyMetric::cpu ? 40.0 : 55.0;
}

} // namespace AnomalyMetrics
