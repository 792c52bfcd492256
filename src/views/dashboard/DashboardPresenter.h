#pragma once

#include "services/SelectedInsight.h"
#include "views/dashboard/DashboardState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// A colour of the dashboard: one of the named colours, or the dashboard's own
// green.
struct DashboardTint {
    NamedColor named = NamedColor::Primary;
    bool smartGreen = false;

    static DashboardTint of(NamedColor color) { return { color, false }; }
    static DashboardTint green() { return { NamedColor::Green, true }; }
    bool operator==(const DashboardTint&) const = default;
};

// The three-level verdict of the header's badge, in rising severity.
enum class DashboardHealth { nominal, attention, critical };

// The sections of the dashboard, top to bottom.
enum class DashboardSection {
    header,
    alertBanner,
    statusStrip,
    gauges,
    memoryPressure,
    memoryBreakdown,
    metricCards,
    bluetooth,
    activityCharts,
    processCards,
    recordingBar,
    footer,
    footnote,
};

struct GaugeModel {
    double progress = 0;
    DashboardTint color;
    QString title;
    QString subtitle;
    std::optional<QString> unit;
    std::optional<QString> detail;
    double diameter = 80;
    bool operator==(const GaugeModel&) const = default;
};

struct MemoryStatModel {
    QString label;
    QString value;
    NamedColor color = NamedColor::Primary;
    bool operator==(const MemoryStatModel&) const = default;
};

// One run of the network card's styled value.
struct NetworkValueRun {
    enum class Style { lineBreak, figure, unit };
    Style style = Style::figure;
    QString text;
    bool operator==(const NetworkValueRun&) const = default;
};

struct MetricCardModel {
    QString icon;
    DashboardTint iconColor;
    QString value;
    QString label;
    int valueLineLimit = 1;
    std::vector<NetworkValueRun> attributedValue; // empty: the plain value
    QStringList statusSymbols;
    std::optional<DashboardTint> statusSymbolColor;
    std::optional<QString> accent;
    std::optional<QString> detail;
    DashboardTint detailColor = DashboardTint::of(NamedColor::Secondary);
    std::optional<double> progress;
    DashboardTint progressColor = DashboardTint::of(NamedColor::Blue);
    bool showSmartVerified = false;
    bool showSmartFailing = false;
    bool operator==(const MetricCardModel&) const = default;
};

struct BluetoothItemModel {
    QString id;
    QString icon;
    QString name;
    std::optional<QString> battery; // "85%"; none without a level
    NamedColor batteryColor = NamedColor::Primary;
    bool operator==(const BluetoothItemModel&) const = default;
};

struct ProcessRowModel {
    int rank = 1;
    ProcessDetail process;
    QString usage;
    bool operator==(const ProcessRowModel&) const = default;
};

// What the alert banner shows and offers.
struct AlertBannerModel {
    QString title;
    QString message;
    QString systemImage;
    NamedColor color = NamedColor::Purple;
    std::optional<ProcessDetail> stopProcess; // the stop button exists with it
    std::optional<QString> stopHelp;
    QString detailTitle;
    std::optional<QString> viewHelp;
    bool hasDetail = false; // the detail button exists
    DashboardAlert alert;   // what it was built from, which its actions act on
};

// Where an action of the dashboard leads.
struct DashboardDestination {
    enum class Kind { nothing, center, insight, settings };
    Kind kind = Kind::nothing;
    QString centerSection;            // "overview", "incidents" or "history"
    std::optional<SelectedInsight> insight;
    bool closesPopover = false;
};

struct FooterItemModel {
    QString objectName;
    QString icon;
    NamedColor labelColor = NamedColor::Primary;
    QString title;
    std::optional<QString> subtitle;
    double defaultOpacity = 0;
    double hoverOpacity = 0;
    NamedColor color = NamedColor::Primary;
    QString toolTip;
    std::optional<QString> accessibleName;
    bool operator==(const FooterItemModel&) const = default;
};

// Every decision of the popover's dashboard, made from one DashboardState.
// Pure: no widget, no clock, no system call.
class DashboardPresenter {
public:
    explicit DashboardPresenter(DashboardState state) : m(std::move(state)) {}

    // --- Layout ----------------------------------------------------------
    std::vector<DashboardSection> sections() const;
    double width() const;
    double contentSpacing() const;
    bool isDetailed() const { return m.style == DashboardStyle::detailed; }
    bool showsBluetooth() const;
    int topProcessLimit() const;

    // --- Header and status strip ------------------------------------------
    MemoryPressureLevel effectivePressureLevel() const;
    DashboardHealth overallHealth() const;
    QString healthReason() const;
    static QString healthLabel(DashboardHealth health);
    static QString healthSymbol(DashboardHealth health);
    static DashboardTint healthColor(DashboardHealth health);
    QString healthAccessibleName() const;
    QString statusMessage() const;

    // --- Gauges, memory, cards --------------------------------------------
    GaugeModel cpuGauge() const;
    GaugeModel ramGauge() const;
    std::vector<MemoryStatModel> memoryBreakdown() const;
    MetricCardModel diskCard() const;
    // `hasSymbol` tells which charging icons the symbol set holds.
    MetricCardModel batteryCard(const std::function<bool(const QString&)>& hasSymbol) const;
    MetricCardModel networkCard() const;
    QString compactNetworkText() const;
    std::vector<NetworkValueRun> networkAttributedValue() const;
    static QString compactSpeed(QString text);
    QString memoryPressureUsage() const;
    SelectedInsight memoryPressureInsight() const;
    std::optional<SelectedInsight> batteryInsight() const;

    // --- Bluetooth, charts, processes -------------------------------------
    std::vector<BluetoothItemModel> bluetoothItems() const;
    int cpuChartSeconds() const;
    int networkChartSeconds() const;
    QString cpuCaption() const;
    double networkChartScale() const;
    std::vector<ProcessRowModel> processRows(bool isCPU) const;
    static SelectedInsight processInsight(const ProcessRowModel& row, bool isCPU);

    // --- Alert, footer, footnote ------------------------------------------
    // The process the alert's stop offer names: the busiest signalable
    // process of that name that still exists.
    std::optional<ProcessDetail> killableAlertProcess(const std::function<bool(std::int64_t)>& exists) const;
    std::optional<AlertBannerModel> alertBanner(const std::function<bool(std::int64_t)>& exists) const;
    DashboardDestination alertDetail() const;
    std::vector<FooterItemModel> footerItems() const;
    static DashboardDestination footerDestination(int index);
    QString footnote() const;

    const DashboardState& state() const { return m; }

private:
    double diskUsedFraction() const;
    DashboardState m;
};

namespace DashboardSections {
// "dashboard.header", "dashboard.alertBanner" …
QString objectName(DashboardSection section);
} // namespace DashboardSections
