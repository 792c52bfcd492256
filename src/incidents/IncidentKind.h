#pragma once

#include <QString>
#include <array>
#include <optional>

// What kind of pressure an incident is. The raw value is the stored form.
enum class IncidentKind { cpu, memory, thermal, combined };

namespace IncidentKinds {

inline constexpr std::array<IncidentKind, 4> allCases {
    IncidentKind::cpu, IncidentKind::memory, IncidentKind::thermal, IncidentKind::combined
};

QString rawValue(IncidentKind kind);
// Exact, case-sensitive match of the raw text; none for anything else.
std::optional<IncidentKind> fromRawValue(const QString& raw);
inline QString id(IncidentKind kind) { return rawValue(kind); }
QString label(IncidentKind kind);
QString systemImage(IncidentKind kind);

} // namespace IncidentKinds
