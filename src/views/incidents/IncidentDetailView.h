#pragma once

#include "incidents/IncidentHistoryGroup.h"
#include "incidents/IncidentNarrativeItem.h"
#include "incidents/PerformanceIncident.h"
#include "views/incidents/IncidentDetailPresenter.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <optional>
#include <vector>

class ChartView;
class PointMarks;
class CapsuleBadge;
class DateAxis;
class QGridLayout;
class QPushButton;
class QTimer;
class QVBoxLayout;
class RuleMark;
class SmoothSeries;
class SymbolView;
class TintedLabel;
class ValueAxis;

// The evidence page of one incident group: why it was recorded, where it
// stands, what changed, the actions, the recorded measurements, three charts
// of the samples around it, the processes seen and how detection works.
//
// The page shows what it is given and changes nothing itself: dismissing or
// restoring goes through toggleDismissedRequested(). Giving it the group of
// another representative starts its own state (the copy confirmation) afresh;
// giving it the same one again updates the page in place, and leaves it as it
// is when nothing it shows can have changed (an ended incident whose records
// are the same).
class IncidentDetailView final : public QScrollArea {
    Q_OBJECT
public:
    // Opens the system's own process monitor; answers whether one started.
    using MonitorLauncher = std::function<bool()>;

    explicit IncidentDetailView(QWidget* parent = nullptr);
    ~IncidentDetailView() override;

    void setContent(const PerformanceIncident& incident, const IncidentHistoryGroup& group,
                    std::vector<IncidentTimelineSample> samples, bool reduceMotion = false);
    std::optional<std::int64_t> incidentID() const;

    // The desktop asks for reduced motion: every change of the page then
    // takes effect at once. The page runs no animation of its own (its
    // charts draw without one, the copy confirmation swaps its label at
    // once), so the page keeps to it either way.
    bool reduceMotion() const { return m_reduceMotion; }

    // The copy confirmation: true for two seconds after a copy.
    bool copiedSummary() const { return m_copiedSummary; }
    static constexpr int copyConfirmationMs = 2000;
    // Puts the incident's shareable summary on the clipboard as plain text.
    void copyNarrative();

    void setMonitorLauncher(MonitorLauncher launcher) { m_launcher = std::move(launcher); }
    // Opens the program's own All Processes window: "Open System Monitor"
    // does so when no monitor of the desktop could be started.
    void setProcessesOpener(std::function<void()> opener) { m_processesOpener = std::move(opener); }
    // The first installed of the desktops' process monitors, started
    // without a shell; false when none is installed.
    static bool openSystemMonitor();

signals:
    void toggleDismissedRequested();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void refresh();
    void refreshHero(const IncidentNarrative& narrative);
    void refreshNarrativeGrid(const IncidentNarrative& narrative);
    void refreshWhatChanged(const IncidentNarrative& narrative);
    void refreshSignals(const std::vector<IncidentNarrativeItem>& overlappingSignals);
    void refreshActions();
    void refreshMetricCards();
    void refreshCharts();
    void refreshProcessEvidence();
    void setCopied(bool copied);
    void cancelCopyResets();

    // Inputs.
    PerformanceIncident m_incident;
    IncidentHistoryGroup m_group;
    std::vector<IncidentTimelineSample> m_samples;
    bool m_hasContent = false;
    bool m_reduceMotion = false;
    // View state.
    bool m_copiedSummary = false;
    std::uint64_t m_copyGeneration = 0;
    std::vector<QPointer<QTimer>> m_copyResets;
    MonitorLauncher m_launcher;
    std::function<void()> m_processesOpener;

    // Hero.
    TintedLabel* m_headline = nullptr;
    TintedLabel* m_timeRange = nullptr;
    CapsuleBadge* m_badge = nullptr;
    TintedLabel* m_overview = nullptr;
    QWidget* m_contributorBox = nullptr;
    TintedLabel* m_contributorDetail = nullptr;
    QWidget* m_recurrenceNote = nullptr;
    TintedLabel* m_recurrenceText = nullptr;
    // Cards kept from one incident to the next.
    struct NarrativeCardView;
    struct MetricCardView;
    std::vector<NarrativeCardView> m_narrativeCards;
    std::vector<MetricCardView> m_metricCards;
    // Sections whose items are made afresh.
    QWidget* m_narrativeGrid = nullptr;
    QVBoxLayout* m_changesColumn = nullptr;
    QWidget* m_signalsBlock = nullptr;
    QWidget* m_signalsGrid = nullptr;
    QWidget* m_metricGrid = nullptr;
    QVBoxLayout* m_processRows = nullptr;
    // What those sections were made for: they are made again only for other
    // items, so that readers hear of their rows only as they change.
    std::optional<std::vector<IncidentNarrativeItem>> m_shownChanges;
    std::optional<std::vector<IncidentNarrativeItem>> m_shownSignals;
    std::optional<std::vector<IncidentDetailPresenter::ProcessEvidence>> m_shownEvidence;
    // Actions.
    QPushButton* m_openMonitorButton = nullptr;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_dismissButton = nullptr;
    // Charts.
    ChartView* m_resourceChart = nullptr;
    SmoothSeries* m_cpuSeries = nullptr;
    SmoothSeries* m_pressureSeries = nullptr;
    DateAxis* m_resourceX = nullptr;
    ValueAxis* m_resourceY = nullptr;
    RuleMark* m_resourceStart = nullptr;
    RuleMark* m_resourceRecovery = nullptr;
    ChartView* m_networkChart = nullptr;
    SmoothSeries* m_networkSeries = nullptr;
    DateAxis* m_networkX = nullptr;
    ValueAxis* m_networkY = nullptr;
    ChartView* m_batteryChart = nullptr;
    SmoothSeries* m_batterySeries = nullptr;
    PointMarks* m_thermalPoints = nullptr;
    DateAxis* m_batteryX = nullptr;
    ValueAxis* m_batteryY = nullptr;
    RuleMark* m_batteryStart = nullptr;
    TintedLabel* m_batteryCaption = nullptr;
    SymbolView* m_batteryCaptionSymbol = nullptr;
    TintedLabel* m_thermalCaption = nullptr;
};
