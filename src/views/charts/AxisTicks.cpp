#include "views/charts/AxisTicks.h"

#include <algorithm>
#include <cmath>

namespace AxisTickRules {

namespace {

long long firstIndex(double lo, double step)
{
    return static_cast<long long>(std::floor(lo / step + 1e-9));
}

long long lastIndex(double hi, double step)
{
    return static_cast<long long>(std::ceil(hi / step - 1e-9));
}

// Of the steps 1, 2, 2.5, 5 and 10 times the power of ten below raw (the
// step that would give exactly the desired count), the one whose count of
// steps over [lo, hi] comes nearest the desired count; the finer one of two
// equally near, so the range hugs the data.
double niceStep(double lo, double hi, int desiredCount, double unit)
{
    const double raw = (hi - lo) / unit / desiredCount;
    if (!(raw > 0) || !std::isfinite(raw))
        return unit;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double best = 10 * power * unit;
    long long bestMiss = -1;
    for (const double f : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        const double step = f * power * unit;
        const long long count = lastIndex(hi, step) - firstIndex(lo, step);
        const long long miss = count > desiredCount ? count - desiredCount : desiredCount - count;
        if (bestMiss < 0 || miss < bestMiss) {
            best = step;
            bestMiss = miss;
        }
    }
    return best;
}

AxisTicks spread(double lo, double hi, double step)
{
    AxisTicks t;
    const long long first = firstIndex(lo, step);
    const long long last = lastIndex(hi, step);
    t.min = first * step;
    t.max = last * step;
    for (long long i = first; i <= last; ++i)
        t.values.push_back(i * step == 0 ? 0.0 : i * step); // no -0
    if (t.min == 0)
        t.min = 0;
    return t;
}

double finiteOrZero(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

AxisTicks ticks(double low, double high, int desiredCount, double unitBase)
{
    const bool bytes = unitBase > 1;
    double lo = std::min(0.0, finiteOrZero(low));
    double hi = std::max(0.0, finiteOrZero(high));
    if (lo > hi)
        std::swap(lo, hi);
    if (hi - lo <= 0)
        hi = lo + (bytes ? unitBase : 1.0);
    const int count = std::max(1, desiredCount);

    double unit = 1.0;
    if (bytes) {
        const double top = std::max(std::fabs(lo), std::fabs(hi));
        while (unit * unitBase <= top)
            unit *= unitBase;
    }
    // Bytes come whole: a step below one would label several marks alike.
    const double step = niceStep(lo, hi, count, unit);
    return spread(lo, hi, bytes ? std::max(1.0, step) : step);
}

AxisTicks fixedTicks(double min, double max, int desiredCount)
{
    AxisTicks t;
    min = finiteOrZero(min);
    max = finiteOrZero(max);
    if (max <= min)
        max = min + 1;
    const double step = niceStep(min, max, std::max(1, desiredCount), 1.0);
    t = spread(min, max, step);
    // Keep the range as given; the ticks are those inside it.
    t.values.erase(std::remove_if(t.values.begin(), t.values.end(),
                                  [&](double v) { return v < min - step * 1e-9 || v > max + step * 1e-9; }),
                   t.values.end());
    t.min = min;
    t.max = max;
    return t;
}

QStringList uniqueLabels(QStringList labels)
{
    for (qsizetype i = 0; i < labels.size(); ++i) {
        while (labels.indexOf(labels[i]) < i)
            labels[i] += QChar(0x200B);
    }
    return labels;
}

} // namespace AxisTickRules
