/*
 * Formats a byte rate as short text. A fixed unit scales the rate by a power of 1000, and by 8
 * more for bits, while auto_ picks the largest unit the rate reaches. The local helper then
 * chooses two, one or no decimals from the size of the scaled value.
 */
#include "settings/NetworkSpeedFormatter.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace NetworkSpeedFormatter {

namespace {

// Two decimals below 10, one below 100, none from 100 up; then a blank and
// the unit.
QString fixed(double value, const char* unit)
{
    const int decimals = value >= 100.0 ? 0 : (value >= 10.0 ? 1 : 2);
    return NumberFormat::fixed(value, decimals) + QLatin1Char(' ') + QLatin1String(unit);
}

} // namespace

QString string(double bytesPerSecond, NetworkFormat format)
{
    // Clamping first means not-a-number, infinity and negative rates all print as zero in the
    // chosen unit.
    const double rate = (std::isfinite(bytesPerSecond) && bytesPerSecond >= 0.0) ? bytesPerSecond : 0.0;
    switch (format) {
    case NetworkFormat::GBps: return fixed(rate / 1e9, "GB/s");
    case NetworkFormat::MBps: return fixed(rate / 1e6, "MB/s");
    case NetworkFormat::KBps: return fixed(rate / 1000.0, "KB/s");
    case NetworkFormat::gbps: return fixed(rate * 8.0 / 1e9, "Gbps");
    case NetworkFormat::mbps: return fixed(rate * 8.0 / 1e6, "Mbps");
    case NetworkFormat::kbps: return fixed(rate * 8.0 / 1000.0, "kbps");
    case NetworkFormat::auto_:
        break;
    }
    if (rate >= 1e9)
        return fixed(rate / 1e9, "GB/s");
    if (rate >= 1e6)
        return fixed(rate / 1e6, "MB/s");
    // For example, 1,500,000 B/s reaches 1e6 and scales to 1.5, which is below 10, so it reads
    // "1.50 MB/s".
    if (rate >= 1000.0)
        return fixed(rate / 1000.0, "KB/s");
    // The unit was chosen before rounding, so 999.5 reads "1000 B/s".
    return NumberFormat::fixedRoundedAway(rate, 0) + QStringLiteral(" B/s");
}

} // namespace NetworkSpeedFormatter
