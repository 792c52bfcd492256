/*
 * Turns weekly reports, incidents, network samples and process lists into the strings, colours and
 * row structs the overview cards display, with no widget involved. The functions do not depend on
 * one another's state. incidentRows and processRows keep the input order and stop at kIncidentRows
 * and kProcessRows. Numbers that are not finite are shown as a dash rather than formatted.
 */
#include "views/center/overview/CenterCardsPresenter.h"

#include "alerts/WeeklyReportEngine.h"
#include "common/NumberFormat.h"
#include "platform/RunningSystem.h"
#include "views/kit/HistoryKeepingText.h"
#include "views/incidents/DisplayDates.h"

#include <algorithm>
#include <cmath>

namespace CenterCardsPresenter {

namespace {
// The shared placeholder for a days count or process share that is not finite.
const QString kDash = QStringLiteral("\u2014");
}

QString healthSubtitle(const std::optional<WeeklyReport>& report, const HistoryKeeping& keeping)
{
    if (report && report->hasSufficientData())
        return QStringLiteral("Based on locally stored history");
    // Before the first load it is not known whether history is kept.
    return HistoryKeepingText::titleOr(report ? keeping : HistoryKeeping {},
                                       QStringLiteral("Building a trustworthy baseline"));
}

QString healthDetail(const WeeklyReport& report, const HistoryKeeping& keeping)
{
    if (!report.hasSufficientData())
        return HistoryKeepingText::explanationOr(keeping,
                                                 QStringLiteral("Corvanta needs a few minutes of history before "
                                                                "scoring this ")
                                                     + RunningSystem::machineNoun() + QLatin1Char('.'));
    // A NaN or infinite daysOfData shows a dash; a finite one is formatted with one decimal place,
    // and sampleCount goes through the integer formatter.
    const QString days = std::isfinite(report.daysOfData) ? NumberFormat::fixed(report.daysOfData, 1) : kDash;
    return NumberFormat::integer(report.sampleCount) + QStringLiteral(" samples across ") + days
        + QStringLiteral(" days");
}

QStringList possibleHealthHeadlines()
{
    // One score of each band.
    QStringList headlines;
    for (const int score : { 100, 70, 50, 0 })
        headlines << WeeklyReportEngine::headline(score);
    return headlines;
}

QStringList possibleHealthDetails()
{
    WeeklyReport building;
    WeeklyReport week;
    // A sample every 10 seconds for seven days.
    week.sampleCount = 7 * 24 * 360;
    week.daysOfData = 7;
    return { healthDetail(building), healthDetail(week) };
}

QString incidentsSubtitle(qsizetype count)
{
    // Zero and negative counts both read as none. A count of 1 takes the singular wording, and 4
    // the plural.
    if (count <= 0)
        return QStringLiteral("No recorded slowdowns");
    return NumberFormat::counted(count, u"visible record", u"visible records");
}

QList<IncidentStatus> incidentStatuses()
{
    return { { QStringLiteral("Active"), NamedColor::Orange },
             { QStringLiteral("Monitoring ended"), NamedColor::Secondary },
             { QStringLiteral("Recovered"), NamedColor::Green } };
}

IncidentStatus incidentStatus(const PerformanceIncident& incident)
{
    const QList<IncidentStatus> statuses = incidentStatuses();
    // The checks run in this order, so an incident that is active and also interrupted still shows
    // "Active". The indices rely on incidentStatuses keeping Active, Monitoring ended, Recovered
    // in that order.
    if (incident.isActive())
        return statuses[0];
    if (incident.wasInterrupted())
        return statuses[1];
    return statuses[2];
}

NamedColor incidentSymbolColor(IncidentSeverity severity)
{
    // Every severity other than critical, whatever it is, gets orange.
    return severity == IncidentSeverity::critical ? NamedColor::Red : NamedColor::Orange;
}

QList<IncidentRow> incidentRows(const std::vector<PerformanceIncident>& incidents)
{
    QList<IncidentRow> rows;
    // For example, ten incidents give three rows and an empty list gives none; reserve uses the
    // capped count.
    const std::size_t count = std::min<std::size_t>(incidents.size(), kIncidentRows);
    rows.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        const PerformanceIncident& incident = incidents[i];
        IncidentRow row;
        row.id = incident.id;
        row.symbol = IncidentKinds::systemImage(incident.kind);
        row.symbolColor = incidentSymbolColor(incident.severity);
        row.label = IncidentKinds::label(incident.kind);
        row.startedAt = DisplayDates::abbreviatedDateTime(incident.startedAt);
        row.status = incidentStatus(incident);
        // For example, a row labelled "CPU spike" with status "Recovered" reads "CPU spike,
        // recovered".
        row.accessibleName = row.label + QStringLiteral(", ") + row.status.word.toLower();
        rows.append(row);
    }
    return rows;
}

double networkScale(const QList<SystemMonitor::NetworkSample>& history)
{
    // Comparisons keep a NaN sample from becoming the scale.
    double peak = 1;
    for (const SystemMonitor::NetworkSample& sample : history) {
        if (sample.up > peak && std::isfinite(sample.up))
            peak = sample.up;
        if (sample.down > peak && std::isfinite(sample.down))
            peak = sample.down;
    }
    return peak;
}

QString networkTrailing(const QString& upload, const QString& download)
{
    // Two spaces separate the upload part from the download part.
    return QStringLiteral("\u2191 ") + upload + QStringLiteral("  \u2193 ") + download;
}

QList<ProcessRow> processRows(const QList<ProcessDetail>& processes, ProcessMetric metric)
{
    QList<ProcessRow> rows;
    // For example, two processes give two rows, ranked "1" and "2"; the rank is the list position
    // plus one.
    const qsizetype count = std::min<qsizetype>(processes.size(), kProcessRows);
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const ProcessDetail& process = processes[i];
        // The memory metric reads ramUsage; a NaN share, for either metric, becomes the dash
        // instead of a percentage.
        const double share = metric == ProcessMetric::cpu ? process.cpuUsage : process.ramUsage;
        rows.append({ process.id, NumberFormat::integer(i + 1), process.name,
                      std::isfinite(share) ? ProcessDetail::percentString(share) : kDash });
    }
    return rows;
}

} // namespace CenterCardsPresenter
