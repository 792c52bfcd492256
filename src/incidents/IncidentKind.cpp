/*
 * Maps each incident kind to its stored text, display label and image name. fromRawValue inverts
 * rawValue by trying every kind in allCases.
 */
#include "incidents/IncidentKind.h"

namespace IncidentKinds {

QString rawValue(IncidentKind kind)
{
    switch (kind) {
    case IncidentKind::cpu: return QStringLiteral("cpu");
    case IncidentKind::memory: return QStringLiteral("memory");
    case IncidentKind::thermal: return QStringLiteral("thermal");
    case IncidentKind::combined: return QStringLiteral("combined");
    }
    // Reached only for a value outside the enumerators; it yields empty text.
    return {};
}

std::optional<IncidentKind> fromRawValue(const QString& raw)
{
    // A linear search over four cases. Only texts that rawValue produces round-trip, so "CPU" or "
    // cpu" gives none.
    for (auto kind : allCases) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(IncidentKind kind)
{
    switch (kind) {
    case IncidentKind::cpu: return QStringLiteral("CPU load");
    case IncidentKind::memory: return QStringLiteral("Memory pressure");
    case IncidentKind::thermal: return QStringLiteral("Thermal pressure");
    case IncidentKind::combined: return QStringLiteral("Combined pressure");
    }
    return {};
}

QString systemImage(IncidentKind kind)
{
    switch (kind) {
    case IncidentKind::cpu: return QStringLiteral("cpu");
    case IncidentKind::memory: return QStringLiteral("memorychip");
    case IncidentKind::thermal: return QStringLiteral("thermometer.high");
    case IncidentKind::combined: return QStringLiteral("waveform.path.ecg");
    }
    return {};
}

} // namespace IncidentKinds
