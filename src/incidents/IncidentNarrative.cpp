/*
 * Renders a narrative as plain-text lines for sharing, and hashes it from the same fields.
 */
#include "incidents/IncidentNarrative.h"

#include <QStringList>

QString IncidentNarrative::shareableSummary() const
{
    QStringList lines;
    // Headline, overview, trigger, resolution and confidence always appear, in that order and each
    // with its label.
    lines << headline << overview << QStringLiteral("Trigger: ") + trigger.detail
          << QStringLiteral("Resolution: ") + resolutionDetail
          << QStringLiteral("Confidence: ") + IncidentConfidences::label(confidence) + QStringLiteral(" \u2014 ")
                 + confidenceDetail;
    // Optional sections are added only when there is something to show; the change list gets a
    // heading followed by one bulleted line per change.
    if (contributorDetail)
        lines << QStringLiteral("Correlated process evidence: ") + *contributorDetail;
    if (!changes.empty()) {
        lines << QStringLiteral("What changed:");
        for (const auto& change : changes)
            lines << QStringLiteral("\u2022 ") + change.detail;
    }
    return lines.join(QLatin1Char('\n'));
}

size_t qHash(const IncidentNarrative& narrative, size_t seed) noexcept
{
    // Fields are folded into the seed in a fixed order. The presence of contributorDetail is
    // hashed on its own, so an absent detail and an empty one give different hashes.
    seed = qHashMulti(seed, narrative.headline, narrative.overview, narrative.trigger);
    seed = qHashRange(narrative.overlappingSignals.begin(), narrative.overlappingSignals.end(), seed);
    seed = qHashRange(narrative.changes.begin(), narrative.changes.end(), seed);
    seed = qHashMulti(seed, IncidentResolutionStates::rawValue(narrative.resolutionState), narrative.resolutionDetail,
                      IncidentConfidences::rawValue(narrative.confidence), narrative.confidenceDetail,
                      narrative.contributorDetail.has_value());
    // The detail text itself is hashed last, and only when it is present.
    return narrative.contributorDetail ? qHash(*narrative.contributorDetail, seed) : seed;
}
