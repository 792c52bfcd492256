#pragma once

#include "views/charts/ChartView.h"

#include <vector>

class DateAxis;
class SmoothSeries;
class ValueAxis;
struct SystemSnapshot;

// The timeline of a recorded session: CPU (blue) and the estimated memory
// pressure (purple) as monotone curves against time, on a fixed 0–100 scale;
// a figure that cannot be real is a gap in its line.
class SessionTimelineChart final : public ChartView {
    Q_OBJECT
public:
    explicit SessionTimelineChart(QWidget* parent = nullptr);

    // Plots the samples (at most the timeline's 300), oldest first.
    void setSamples(const std::vector<SystemSnapshot>& samples);

    SmoothSeries* cpuSeries() const { return m_cpu; }
    SmoothSeries* pressureSeries() const { return m_pressure; }
    DateAxis* dateAxis() const { return m_dateAxis; }
    ValueAxis* valueAxis() const { return m_valueAxis; }

private:
    DateAxis* m_dateAxis;
    ValueAxis* m_valueAxis;
    SmoothSeries* m_cpu;
    SmoothSeries* m_pressure;
};
