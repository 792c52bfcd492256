/*
 * Builds the one-sentence text for an anomaly from its metric's display name, both medians rounded
 * to whole percent, and the machine noun.
 */
#include "alerts/Anomaly.h"

#include "common/NumberFormat.h"
#include "platform/RunningSystem.h"

QString Anomaly::detail() const
{
    return AnomalyMetrics::displayName(metric) + QStringLiteral(" is at ") + NumberFormat::fixed(recentMedian, 0)
        + QStringLiteral("% \u2014 well above its usual ") + NumberFormat::fixed(baselineMedian, 0)
        + QStringLiteral("% for your ") + RunningSystem::machineNoun() + QLatin1Char('.');
}
