#pragma once

// Reports, incidents and processes for the overview cards' tests.
#include "alerts/WeeklyReport.h"
#include "incidents/PerformanceIncident.h"
#include "monitoring/ProcessDetail.h"

namespace centercards {

inline WeeklyReport report(std::int64_t samples, double days, int score = 72,
                           const QString& headline = QStringLiteral("Healthy week"))
{
    WeeklyReport r;
    r.sampleCount = samples;
    r.daysOfData = days;
    r.healthScore = score;
    r.headline = headline;
    return r;
}

// Started `id` hours after a fixed moment; ended 10 minutes in, recovering
// from 5 minutes in, as asked.
inline PerformanceIncident incident(std::int64_t id, IncidentKind kind, IncidentSeverity severity, bool ended,
                                    bool recoveryStarted)
{
    PerformanceIncident i;
    i.id = id;
    i.kind = kind;
    i.severity = severity;
    i.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000 + id * 3600, Qt::UTC);
    if (ended)
        i.endedAt = i.startedAt.addSecs(600);
    if (recoveryStarted)
        i.recoveryStartedAt = i.startedAt.addSecs(300);
    return i;
}

inline ProcessDetail process(std::int64_t pid, const QString& name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = pid;
    p.name = name;
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    return p;
}

} // namespace centercards
