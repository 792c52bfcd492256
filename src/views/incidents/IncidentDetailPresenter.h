#pragma once

#include "common/NamedColor.h"
#include "incidents/IncidentHistoryGroup.h"
#include "incidents/IncidentNarrative.h"
#include "incidents/PerformanceIncident.h"

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Everything the incident evidence page decides from one incident, its group
// and the samples loaded around it: texts, symbols, colours, which optional
// pieces exist and the data of its three charts. Pure functions; the moment
// of evaluation is passed in.
namespace IncidentDetailPresenter {

// --- Fixed texts, in the running system's words ------------------------------
QString heroEyebrow();            // "WHY CORVANTA RECORDED THIS"
QString resourceChartSubtitle();
QString networkChartSubtitle();
QString batteryChartSubtitle();
QString memoryPressureCardTitle(); // "<system> memory pressure"
QString methodologyNote();
QString openMonitorLabel();
QString openMonitorTooltip();

// --- Hero card ---------------------------------------------------------------
// "Dec 14, 2026, 9:41 PM – 9:55 PM · 14m 2s".
QString timeRangeText(const PerformanceIncident& incident, const QDateTime& now);

struct StatusBadge {
    NamedColor tint;
    QString text;
    QString accessibleText;
    bool operator==(const StatusBadge&) const = default;
};
StatusBadge statusBadge(const PerformanceIncident& incident);

// "3 similar incidents occurred within six hours. …" from two incidents on.
std::optional<QString> recurrenceNote(const IncidentHistoryGroup& group);

// --- Narrative evidence grid ------------------------------------------------
struct NarrativeCard {
    QString title;
    QString detail;
    QString icon;
    NamedColor color;
    bool operator==(const NarrativeCard&) const = default;
};
// Trigger, resolution and confidence, always three.
std::vector<NarrativeCard> narrativeCards(const IncidentNarrative& narrative);

// --- Samples of the incident window -----------------------------------------
std::vector<IncidentTimelineSample> incidentSamples(const PerformanceIncident& incident,
                                                    const std::vector<IncidentTimelineSample>& samples,
                                                    const QDateTime& now);
std::vector<IncidentTimelineSample> batterySamples(const PerformanceIncident& incident,
                                                   const std::vector<IncidentTimelineSample>& samples,
                                                   const QDateTime& now);
bool chargingObserved(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                      const QDateTime& now);
// "Battery fell 6 points to 42%", "Battery held at 57%", "Battery data unavailable".
QString batteryContext(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                       const QDateTime& now);

// --- Process evidence ------------------------------------------------------
struct ProcessEvidence {
    QString name;
    double peakCPU = 0;
    std::uint64_t peakRAMBytes = 0;

    double score() const;
    // "12.5% CPU" while the CPU peak is above 0; none otherwise.
    std::optional<QString> cpuText() const;
    // "1.5 GB" while the memory peak is not 0; none otherwise.
    std::optional<QString> memoryText() const;
    bool operator==(const ProcessEvidence&) const = default;
};
// At most six, best score first (ties keep the order the names were first
// seen). A CPU load past 100 % on each of the machine's logical cores cannot
// be real and counts toward no peak.
std::vector<ProcessEvidence> processEvidence(const PerformanceIncident& incident,
                                             const std::vector<IncidentTimelineSample>& samples,
                                             const QDateTime& now, int logicalCores);

// --- Metric cards -----------------------------------------------------------
struct MetricCard {
    QString title;
    QString value;
    QString icon;
    NamedColor color;
    bool operator==(const MetricCard&) const = default;
};
// Five, or six with the lowest battery level.
std::vector<MetricCard> metricCards(const PerformanceIncident& incident);
NamedColor thermalColor(const QString& thermalState);

// --- Actions ------------------------------------------------------------------
struct ActionButton {
    QString label;
    QString symbol;
    QString tooltip;
    bool operator==(const ActionButton&) const = default;
};
ActionButton copyButton(bool copied);
ActionButton dismissButton(bool groupDismissed);

// --- Charts -------------------------------------------------------------------
// A dashed vertical rule across the plot.
struct RuleMark {
    QDateTime at;
    QString valueLabel;
    NamedColor color;
    std::optional<QString> annotation;
    bool annotationTrailing = false; // leading-aligned otherwise
    bool operator==(const RuleMark&) const = default;
};

struct ThermalPoint {
    QPointF point;     // x: seconds since 1970, y: 100
    NamedColor color;
    double symbolArea; // square points
    bool operator==(const ThermalPoint&) const = default;
};

// Chart points: x in seconds since 1970; a y that is not a number is a gap,
// where the stored figure cannot be real (see PlausibleValue).
struct ResourceChartData {
    std::vector<QPointF> cpu;
    std::vector<QPointF> pressure;
    RuleMark start;
    std::optional<RuleMark> recovery;
    QString accessibleLabel;
    QString accessibleValue;
};
struct NetworkChartData {
    std::vector<QPointF> throughput;
    QString accessibleLabel;
    QString accessibleValue;
};
struct BatteryThermalChartData {
    std::vector<QPointF> battery;
    std::vector<ThermalPoint> thermal;
    RuleMark start;
    QString accessibleLabel;
    QString accessibleValue;
    QString batteryCaption;
    QString batteryCaptionSymbol; // "bolt.fill" when charging was seen, else "battery.50"
    QString thermalCaption;       // "Worst thermal state: Serious"
};

ResourceChartData resourceChart(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples);
NetworkChartData networkChart(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples);
BatteryThermalChartData batteryAndThermalChart(const PerformanceIncident& incident,
                                               const std::vector<IncidentTimelineSample>& samples,
                                               const QDateTime& now);

// The one time axis the three charts share, in whole seconds since 1970:
// from the earliest to the latest of the samples, the incident's start and
// its recovery rule (the end, else the recovery start; never before the
// start). A chart without
// points of its own still spans the incident's window, never a margin of
// its own around the start.
struct ChartTimeSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool operator==(const ChartTimeSpan&) const = default;
};
ChartTimeSpan chartTimeSpan(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples);

// "%.0f%%" of a finite value held to 0 through 100, "—" otherwise.
QString percentText(double value);

} // namespace IncidentDetailPresenter
