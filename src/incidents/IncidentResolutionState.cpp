/*
 * Maps each resolution state to its stored raw text and its display label, and maps raw text back
 * to a state. fromRawValue tries each entry of allCases in turn against rawValue. It therefore
 * accepts exactly the four raw texts, case-sensitively, and returns none for anything else,
 * including empty text.
 */
#include "incidents/IncidentResolutionState.h"

namespace IncidentResolutionStates {

QString rawValue(IncidentResolutionState state)
{
    switch (state) {
    case IncidentResolutionState::active: return QStringLiteral("active");
    case IncidentResolutionState::recovering: return QStringLiteral("recovering");
    case IncidentResolutionState::recovered: return QStringLiteral("recovered");
    case IncidentResolutionState::interrupted: return QStringLiteral("interrupted");
    }
    // Reached only for a value outside the four cases; that empty text never matches in
    // fromRawValue.
    return {};
}

std::optional<IncidentResolutionState> fromRawValue(const QString& raw)
{
    for (auto state : allCases) {
        if (rawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

QString label(IncidentResolutionState state)
{
    switch (state) {
    case IncidentResolutionState::active: return QStringLiteral("Active");
    case IncidentResolutionState::recovering: return QStringLiteral("Confirming recovery");
    case IncidentResolutionState::recovered: return QStringLiteral("Recovered");
    case IncidentResolutionState::interrupted: return QStringLiteral("Monitoring ended");
    }
    return {};
}

} // namespace IncidentResolutionStates
