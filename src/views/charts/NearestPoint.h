#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

// The element whose key is nearest to a target, found by one walk over the
// range in its order: a later element wins only when it is strictly nearer,
// so of equally near elements the earliest wins. No element, no result. The
// keys need not be sorted; a key that is not a number is never nearer.
template <typename Range, typename Key>
std::optional<std::size_t> nearestIndex(const Range& range, double target, Key key)
{
    std::optional<std::size_t> best;
    double bestDistance = 0;
    std::size_t i = 0;
    for (const auto& element : range) {
        double distance = std::fabs(static_cast<double>(key(element)) - target);
        if (std::isnan(distance))
            distance = HUGE_VAL;
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        ++i;
    }
    return best;
}

template <typename Range>
std::optional<std::size_t> nearestIndex(const Range& range, double target)
{
    return nearestIndex(range, target, [](const auto& v) { return v; });
}
