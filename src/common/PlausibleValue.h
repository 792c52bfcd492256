#pragma once

#include <cstddef>
#include <optional>

// Whether a figure read back from the history can be a real measurement. A
// row written while a counter was misread, by another version or by hand can
// hold any number a double can, infinities included, and such a figure is no
// measurement: a chart leaves a gap where it stands, a summary (a mean, a
// peak, a lowest value) passes over it, and a text that must name one stored
// figure holds it to its bounds when it is finite and shows "—" when not.
namespace PlausibleValue {

// The highest share of a whole, in percent.
inline constexpr double kPercentCeiling = 100;
// The first byte count past what a signed 64-bit count holds (2^63).
inline constexpr double kByteCountLimit = 9223372036854775808.0;

// A share of a whole in percent (the machine's CPU load, memory pressure, a
// battery level): 0 through 100. None otherwise.
std::optional<double> percent(double value);

// One process's CPU load in percent: 100 for each of the machine's logical
// cores at most (one core when their number is unknown, 0 or less).
double processPercentCeiling(int logicalCores);
std::optional<double> processPercent(double value, int logicalCores);

// A byte count or a rate in bytes per second: not negative and within a
// signed 64-bit count. None otherwise.
std::optional<double> byteCount(double value);

// The combined rate of a sample's two directions (upload and download, bytes
// per second): the sum of those that can be real; none when neither can.
std::optional<double> throughput(double upload, double download);

// The mean of the figures `figure` gives for the items (an optional double
// each: none for one that cannot be real); none when no item has one.
template<typename Items, typename Figure>
std::optional<double> mean(const Items& items, Figure figure)
{
    double sum = 0;
    std::size_t counted = 0;
    for (const auto& item : items) {
        if (const std::optional<double> value = figure(item)) {
            sum += *value;
            ++counted;
        }
    }
    if (counted == 0)
        return std::nullopt;
    return sum / static_cast<double>(counted);
}

// The figure a text names for one stored value: held to the bounds above
// when finite; none when not.
std::optional<double> shownPercent(double value);
std::optional<double> shownProcessPercent(double value, int logicalCores);

} // namespace PlausibleValue
