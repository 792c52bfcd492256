/*
 * Turns stored system snapshots into two smooth series, CPU and estimated memory pressure, which
 * share one date axis and one value axis. Each snapshot's timestamp becomes x. Each share goes
 * through PlausibleValue, so an impossible figure becomes a gap instead of a spike. setSamples
 * replaces both series' points and sets the date span from the first sample to the last.
 */
#include "views/center/sessions/SessionTimelineChart.h"

#include "common/PlausibleValue.h"
#include "history/SystemSnapshot.h"
#include "views/center/sessions/SessionsPresentation.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/SmoothSeries.h"
#include "views/kit/AccessibleElement.h"

SessionTimelineChart::SessionTimelineChart(QWidget* parent)
    : ChartView(parent)
{
    setObjectName(QStringLiteral("sessions.timelineChart"));
    AccessibleElements::setName(this, SessionsPresentation::timelineAccessibleName());
    m_dateAxis = new DateAxis(*this);
    m_valueAxis = new ValueAxis(*this);
    // The fixed range holds the scale at 0–100 whatever the samples' peaks, so a session that
    // never passes 20% does not fill the chart's height.
    m_valueAxis->setFixedRange(0, 100, ValueAxis::kDesiredCount);

    SmoothSeriesStyle cpu;
    cpu.color = NamedColor::Blue;
    m_cpu = new SmoothSeries(*this, QStringLiteral("CPU"), cpu, m_dateAxis->axis(), m_valueAxis->axis());
    SmoothSeriesStyle pressure;
    pressure.color = NamedColor::Purple;
    m_pressure = new SmoothSeries(*this, QStringLiteral("Estimated pressure"), pressure, m_dateAxis->axis(),
                                  m_valueAxis->axis());
}

void SessionTimelineChart::setSamples(const std::vector<SystemSnapshot>& samples)
{
    QList<QPointF> cpu;
    QList<QPointF> pressure;
    cpu.reserve(static_cast<qsizetype>(samples.size()));
    pressure.reserve(static_cast<qsizetype>(samples.size()));
    for (const SystemSnapshot& sample : samples) {
        const auto x = static_cast<double>(sample.timestamp);
        // A share that cannot be real is a gap in its line.
        cpu.append(QPointF(x, SmoothSeries::yOrGap(PlausibleValue::percent(sample.cpuUsage))));
        pressure.append(QPointF(x, SmoothSeries::yOrGap(PlausibleValue::percent(sample.memoryPressure))));
    }
    m_cpu->setPoints(cpu);
    m_pressure->setPoints(pressure);
    // With no samples, both series are emptied but the date axis keeps its previous span. The span
    // takes front and back as the ends, so it relies on the samples arriving oldest first.
    if (!samples.empty())
        m_dateAxis->setSpan(samples.front().timestamp, samples.back().timestamp);
}
