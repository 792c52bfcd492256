#pragma once

#include "incidents/IncidentConfidence.h"
#include "incidents/IncidentNarrativeItem.h"
#include "incidents/IncidentResolutionState.h"

#include <QString>
#include <optional>
#include <vector>

// The plain-language explanation of one stored incident. Built afresh by
// IncidentNarrativeBuilder each time it is needed; never stored.
struct IncidentNarrative {
    QString headline;
    QString overview;
    IncidentNarrativeItem trigger;
    std::vector<IncidentNarrativeItem> overlappingSignals;
    std::vector<IncidentNarrativeItem> changes;
    IncidentResolutionState resolutionState = IncidentResolutionState::active;
    QString resolutionDetail;
    IncidentConfidence confidence = IncidentConfidence::limited;
    QString confidenceDetail;
    std::optional<QString> contributorDetail;

    // The plain text copied to the clipboard: headline, overview, trigger,
    // resolution, confidence, then the process evidence and the changes when
    // there are any. Lines are joined by line feeds, none after the last.
    QString shareableSummary() const;

    bool operator==(const IncidentNarrative&) const = default;
};

size_t qHash(const IncidentNarrative& narrative, size_t seed = 0) noexcept;
