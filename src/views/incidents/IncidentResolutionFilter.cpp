/*
 * Maps each resolution filter to a stored raw value, a menu label and a test against one incident.
 * fromRawValue inverts rawValue by scanning allCases, so the switches and that array must list the
 * same cases.
 */
#include "views/incidents/IncidentResolutionFilter.h"

namespace IncidentResolutionFilters {

QString rawValue(IncidentResolutionFilter filter)
{
    switch (filter) {
    case IncidentResolutionFilter::all: return QStringLiteral("all");
    case IncidentResolutionFilter::active: return QStringLiteral("active");
    case IncidentResolutionFilter::recovered: return QStringLiteral("recovered");
    case IncidentResolutionFilter::interrupted: return QStringLiteral("interrupted");
    }
    // Reached only for a value outside the enum's listed cases.
    return {};
}

std::optional<IncidentResolutionFilter> fromRawValue(const QString& raw)
{
    // A linear search over the four cases; an unknown or differently cased string gives no filter
    // rather than a default.
    for (auto filter : allCases) {
        if (rawValue(filter) == raw)
            return filter;
    }
    return std::nullopt;
}

QString label(IncidentResolutionFilter filter)
{
    switch (filter) {
    case IncidentResolutionFilter::all: return QStringLiteral("Any resolution");
    case IncidentResolutionFilter::active: return QStringLiteral("Active");
    case IncidentResolutionFilter::recovered: return QStringLiteral("Recovered");
    case IncidentResolutionFilter::interrupted: return QStringLiteral("Monitoring ended");
    }
    return {};
}

bool includes(IncidentResolutionFilter filter, const PerformanceIncident& incident)
{
    switch (filter) {
    // Passes every incident without looking at its state.
    case IncidentResolutionFilter::all: return true;
    case IncidentResolutionFilter::active: return incident.isActive();
    case IncidentResolutionFilter::recovered: return incident.hasConfirmedRecovery();
    case IncidentResolutionFilter::interrupted: return incident.wasInterrupted();
    }
    return false;
}

} // namespace IncidentResolutionFilters
