/*
 * Formats a process's numbers as display text. The member functions forward to static ones, so
 * grouped rows can format their totals the same way.
 */
#include "monitoring/ProcessDetail.h"

#include "common/ByteCountFormatter.h"
#include "common/NumberFormat.h"

#include <cmath>
#include <limits>

QString ProcessDetail::cpuUsageString() const
{
    return percentString(cpuUsage);
}

QString ProcessDetail::ramUsageString() const
{
    return percentString(ramUsage);
}

QString ProcessDetail::cpuTimeString() const
{
    return cpuTimeString(cpuTime);
}

QString ProcessDetail::memoryString() const
{
    return memoryString(residentBytes);
}

QString ProcessDetail::percentString(double percent)
{
    return NumberFormat::fixed(percent, 1) + QLatin1Char('%');
}

QString ProcessDetail::cpuTimeString(double seconds)
{
    long long t = 0;
    // NaN, infinities and negative times all become 0 and show as "0s". Values at or above the
    // long long maximum are clamped before conversion.
    if (std::isfinite(seconds)) {
        const double truncated = std::trunc(seconds);
        if (truncated >= static_cast<double>(std::numeric_limits<long long>::max()))
            t = std::numeric_limits<long long>::max();
        else if (truncated > 0)
            t = static_cast<long long>(truncated);
    }
    auto twoDigits = [](long long value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
    // Examples: 59 gives "59s", 125 gives "2:05", and 3725 gives "1:02:05".
    if (t < 60)
        return QString::number(t) + QLatin1Char('s');
    if (t < 3600)
        return QString::number(t / 60) + QLatin1Char(':') + twoDigits(t % 60);
    return QString::number(t / 3600) + QLatin1Char(':') + twoDigits((t % 3600) / 60) + QLatin1Char(':')
        + twoDigits(t % 60);
}

QString ProcessDetail::memoryString(std::uint64_t residentBytes)
{
    // Zero bytes shows an em dash instead of a formatted zero.
    if (residentBytes == 0)
        return QStringLiteral("\u2014");
    // Clamps counts above the signed 64-bit maximum because the formatter takes a signed count.
    const auto count = residentBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
        ? std::numeric_limits<std::int64_t>::max()
        : static_cast<std::int64_t>(residentBytes);
    return ByteCountFormatter::string(count, ByteCountFormatter::CountStyle::Memory);
}
