#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Round tick values for a value axis. The range always takes in zero, since
// the areas the charts draw are filled from zero.
struct AxisTicks {
    double min = 0;
    double max = 1;
    std::vector<double> values; // from min to max, both included

    bool operator==(const AxisTicks&) const = default;
};

namespace AxisTickRules {

// About desiredCount steps over [min(0, low), max(0, high)], steps of 1, 2,
// 2.5 or 5 times a power of ten. With unitBase 1000 or 1024
// the steps are round in the byte unit the top value is shown in (0, 1, 2,
// 3 MB rather than 0, 1,048,576 …). Values that are not finite count as 0;
// an empty range becomes [0, 1], or [0, one kilobyte] for bytes.
AxisTicks ticks(double low, double high, int desiredCount, double unitBase = 0);

// Ticks over a fixed range (a 0 to 100 percent axis, say).
AxisTicks fixedTicks(double min, double max, int desiredCount);

// Labels made unique, as a category axis needs: a label equal to an earlier
// one gets invisible zero-width spaces appended.
QStringList uniqueLabels(QStringList labels);

} // namespace AxisTickRules
