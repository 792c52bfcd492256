#pragma once

#include "alerts/WeeklyReport.h"
#include "history/HistoryKeeping.h"
#include "incidents/PerformanceIncident.h"
#include "monitoring/ProcessDetail.h"
#include "monitoring/SystemMonitor.h"
#include "views/kit/ViewTheme.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the overview's cards show, decided apart from any widget: the weekly
// health card, the recent incidents card, the live activity charts and the
// top process panels.
namespace CenterCardsPresenter {

// --- Weekly health -----------------------------------------------------
// (The score's band colour and arc share are the weekly report's own:
// WeeklyReportPresenter::scoreColor and scoreFraction.)

// "Based on locally stored history" with enough samples; without them, that
// history is not being kept while the store keeps none, else (also before
// the first load) "Building a trustworthy baseline".
QString healthSubtitle(const std::optional<WeeklyReport>& report, const HistoryKeeping& keeping = {});
// "<n> samples across <d.d> days" with enough samples; without them, why no
// history is kept while the store keeps none, else the sentence that the
// machine needs more history, naming the machine as the running system does.
QString healthDetail(const WeeklyReport& report, const HistoryKeeping& keeping = {});
// The texts a report may bring beside the ring while history is kept: every
// headline, and the detail with enough samples (a week of samples at the
// store's pace) and without. The card keeps room for the tallest of them,
// loaded or not, so that what lies below it stays where it is.
QStringList possibleHealthHeadlines();
QStringList possibleHealthDetails();

// --- Recent incidents --------------------------------------------------

inline constexpr int kIncidentRows = 3;

// The least width of a column of the overview's cards: where a pane is too
// narrow for two such columns side by side, its cards stand one above the
// other (the metric cards, the activity charts, the weekly health and recent
// incidents cards, the top-process panels alike).
inline constexpr int kCardColumnMinimum = 185;
inline constexpr int kCardSpacing = 14;

struct IncidentStatus {
    QString word;
    NamedColor color = NamedColor::Secondary;
    bool operator==(const IncidentStatus&) const = default;
};

// "No recorded slowdowns" for none, else "<n> visible record(s)".
QString incidentsSubtitle(qsizetype count);
// Active (also while recovering) → "Active" orange; ended without a
// confirmed recovery → "Monitoring ended" secondary; else "Recovered" green.
IncidentStatus incidentStatus(const PerformanceIncident& incident);
// The three above, in that order.
QList<IncidentStatus> incidentStatuses();
// Red for critical incidents, orange otherwise.
NamedColor incidentSymbolColor(IncidentSeverity severity);

struct IncidentRow {
    std::int64_t id = 0;
    QString symbol;
    NamedColor symbolColor = NamedColor::Orange;
    QString label;
    QString startedAt;
    IncidentStatus status;
    // "<label>, <status word in lower case>"
    QString accessibleName;
    bool operator==(const IncidentRow&) const = default;
};

// The rows of the first three incidents, in list order (newest first).
QList<IncidentRow> incidentRows(const std::vector<PerformanceIncident>& incidents);

// --- Live activity -----------------------------------------------------

// The network chart's scale: the peak of both directions in bytes per
// second, never below 1 (also for an empty history).
double networkScale(const QList<SystemMonitor::NetworkSample>& history);
// "↑ <upload>  ↓ <download>"
QString networkTrailing(const QString& upload, const QString& download);

// --- Top processes -----------------------------------------------------

inline constexpr int kProcessRows = 5;

enum class ProcessMetric { cpu, memory };

struct ProcessRow {
    std::int64_t pid = 0;
    QString rank;   // "1" ... "5"
    QString name;
    QString value;  // "12.3%"; "—" when the share is not finite
    bool operator==(const ProcessRow&) const = default;
};

// The rows of the first five processes, in list order.
QList<ProcessRow> processRows(const QList<ProcessDetail>& processes, ProcessMetric metric);

} // namespace CenterCardsPresenter
