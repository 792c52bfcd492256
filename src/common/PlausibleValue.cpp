/*
 * Checks a figure against its bounds in two ways. within() rejects anything outside them, NaN
 * included because every comparison with it is false. heldTo() clamps finite values and rejects
 * only infinities and NaN.
 */
#include "common/PlausibleValue.h"

#include <algorithm>
#include <cmath>

namespace PlausibleValue {

namespace {

// The value when it lies in [low, high] (a NaN never does).
std::optional<double> within(double value, double low, double high)
{
    if (value >= low && value <= high)
        return value;
    return std::nullopt;
}

std::optional<double> heldTo(double value, double low, double high)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, low, high);
}

} // namespace

std::optional<double> percent(double value)
{
    return within(value, 0, kPercentCeiling);
}

double processPercentCeiling(int logicalCores)
{
    // Four cores give 400; 0 or a negative count gives 100.
    return kPercentCeiling * std::max(logicalCores, 1);
}

std::optional<double> processPercent(double value, int logicalCores)
{
    return within(value, 0, processPercentCeiling(logicalCores));
}

std::optional<double> byteCount(double value)
{
    // The upper bound is exclusive: 2^63 itself does not fit.
    if (value >= 0 && value < kByteCountLimit)
        return value;
    return std::nullopt;
}

std::optional<double> throughput(double upload, double download)
{
    const std::optional<double> up = byteCount(upload);
    const std::optional<double> down = byteCount(download);
    if (!up && !down)
        return std::nullopt;
    // A side that cannot be real counts as 0: a NaN upload and a 500 download give 500.
    return up.value_or(0) + down.value_or(0);
}

std::optional<double> shownPercent(double value)
{
    return heldTo(value, 0, kPercentCeiling);
}

std::optional<double> shownProcessPercent(double value, int logicalCores)
{
    return heldTo(value, 0, processPercentCeiling(logicalCores));
}

} // namespace PlausibleValue
