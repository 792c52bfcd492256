/*
 * Turns a thermal state number into its display word; any value outside 0 to 3, such as -1 or 4,
 * reads as Unknown.
 */
#include "platform/ThermalStateSource.h"

namespace ThermalStates {

QString text(int state)
{
    switch (state) {
    case nominal: return QStringLiteral("Nominal");
    case fair: return QStringLiteral("Fair");
    case serious: return QStringLiteral("Serious");
    case critical: return QStringLiteral("Critical");
    default: return QStringLiteral("Unknown");
    }
}

} // namespace ThermalStates
