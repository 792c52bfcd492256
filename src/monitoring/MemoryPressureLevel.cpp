/*
 * Converts each memory-pressure level to and from its stored integer, and to a display label,
 * symbol name and colour. It also turns a usage percentage into a level. The functions keep no
 * state and do not depend on one another. fromRawValue undoes rawValue for the four enumerators.
 */
#include "monitoring/MemoryPressureLevel.h"

namespace MemoryPressureLevels {

int rawValue(MemoryPressureLevel level)
{
    return static_cast<int>(level);
}

std::optional<MemoryPressureLevel> fromRawValue(int raw)
{
    // The raw values skip 3, so 3 and any number outside 0, 1, 2 and 4 give nullopt, for example a
    // history row holding a value no level maps to.
    switch (raw) {
    case 0: return MemoryPressureLevel::unavailable;
    case 1: return MemoryPressureLevel::normal;
    case 2: return MemoryPressureLevel::warning;
    case 4: return MemoryPressureLevel::critical;
    default: return std::nullopt;
    }
}

QString label(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::unavailable: return QStringLiteral("Unavailable");
    case MemoryPressureLevel::normal: return QStringLiteral("Normal");
    case MemoryPressureLevel::warning: return QStringLiteral("Warning");
    case MemoryPressureLevel::critical: return QStringLiteral("Critical");
    }
    // Reached only for a value outside the four enumerators, such as one cast from 3, and gives an
    // empty string.
    return {};
}

QString sfSymbol(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::unavailable: return QStringLiteral("questionmark.circle");
    case MemoryPressureLevel::normal: return QStringLiteral("memorychip");
    case MemoryPressureLevel::warning: return QStringLiteral("memorychip.fill");
    case MemoryPressureLevel::critical: return QStringLiteral("exclamationmark.triangle.fill");
    }
    return {};
}

NamedColor color(MemoryPressureLevel level)
{
    switch (level) {
    case MemoryPressureLevel::unavailable: return NamedColor::Secondary;
    case MemoryPressureLevel::normal: return NamedColor::Green;
    case MemoryPressureLevel::warning: return NamedColor::Orange;
    case MemoryPressureLevel::critical: return NamedColor::Red;
    }
    // Reached only for a value outside the enumerators, which gets the same colour as unavailable.
    return NamedColor::Secondary;
}

bool isElevated(MemoryPressureLevel level)
{
    // unavailable is not elevated, so a missing kernel reading never counts as pressure.
    return level == MemoryPressureLevel::warning || level == MemoryPressureLevel::critical;
}

MemoryPressureLevel fromEstimate(double percentage)
{
    // A NaN fails both comparisons and gives normal; 79.9 gives warning, 80.0 gives critical.
    if (percentage >= 80.0)
        return MemoryPressureLevel::critical;
    if (percentage >= 50.0)
        return MemoryPressureLevel::warning;
    return MemoryPressureLevel::normal;
}

} // namespace MemoryPressureLevels
