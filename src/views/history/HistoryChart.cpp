/*
 * Plots one kind of history (CPU, memory, network or disk) from the view model's plotted
 * snapshots. The type picks the series, their colours and the snapshot fields they read, the
 * value-axis labels, and whether the axis is fixed at 0–100. reload() rebuilds the points and axes
 * from the model. Hover positions go to the model as times, and the model's hoverChanged signal
 * drives updateHover(), which draws the rule and readout for the snapshot the model picks.
 */
#include "views/history/HistoryChart.h"

#include "history/SystemSnapshot.h"
#include "platform/RunningSystem.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/HoverRule.h"
#include "views/charts/SmoothSeries.h"
#include "views/history/HistoryPresentation.h"
#include "views/history/HistoryViewModel.h"
#include "views/kit/FocusRing.h"

#include <QtCharts/QChart>
#include <algorithm>
#include <cmath>

namespace {

struct SeriesSpec {
    const char* name;
    NamedColor color;
    // A pointer to the snapshot field this series plots, read for each row as row.*field.
    double SystemSnapshot::*field;
};

std::vector<SeriesSpec> seriesOf(HoveredChartType type)
{
    switch (type) {
    case HoveredChartType::cpu:
        return { { "Usage", NamedColor::Blue, &SystemSnapshot::cpuUsage } };
    case HoveredChartType::memory:
        return { { "Estimated Pressure", NamedColor::Orange, &SystemSnapshot::memoryPressure } };
    case HoveredChartType::network:
        return { { "Download", NamedColor::Cyan, &SystemSnapshot::downloadSpeed },
                 { "Upload", NamedColor::Purple, &SystemSnapshot::uploadSpeed } };
    case HoveredChartType::disk:
        return { { "Free", NamedColor::Green, &SystemSnapshot::diskFree } };
    }
    return {};
}

ValueAxis::LabelText labelsOf(HoveredChartType type)
{
    switch (type) {
    case HoveredChartType::network:
        return [](double value) { return HistoryPresentation::rateText(value); };
    case HoveredChartType::disk:
        return [](double value) { return HistoryPresentation::freeSpaceText(value); };
    case HoveredChartType::cpu:
    case HoveredChartType::memory:
        break;
    }
    // CPU and memory get an empty LabelText.
    return {};
}

bool fixedPercentRange(HoveredChartType type)
{
    return type == HoveredChartType::cpu || type == HoveredChartType::memory;
}

} // namespace

HistoryChart::HistoryChart(HistoryViewModel& model, HoveredChartType type, QWidget* parent)
    : ChartView(parent)
    , m_model(model)
    , m_type(type)
{
    // Indexed by the type's underlying value, so this order must follow the enumerators' values.
    static const char* const names[] = { "history.cpuChart", "history.memoryChart", "history.networkChart",
                                         "history.diskChart" };
    setObjectName(QLatin1String(names[static_cast<int>(type)]));
    m_dateAxis = new DateAxis(*this);
    m_valueAxis = new ValueAxis(*this, labelsOf(type));
    if (fixedPercentRange(type))
        m_valueAxis->setFixedRange(0, 100, ValueAxis::kDesiredCount);

    // Network gets two series (download and upload) and the others get one. m_series and m_fields
    // grow together, so index s pairs each series with its field.
    for (const SeriesSpec& spec : seriesOf(type)) {
        SmoothSeriesStyle style;
        style.color = spec.color;
        style.fill = SmoothSeriesStyle::Fill::Gradient;
        style.fillTopOpacity = 0.4;
        style.fillBottomOpacity = 0.01;
        m_series.push_back(new SmoothSeries(*this, QString::fromLatin1(spec.name), style, m_dateAxis->axis(),
                                            m_valueAxis->axis()));
        m_fields.push_back(spec.field);
    }
    m_rule = new HoverRule(*this);
    // Unlike a chart inside a card that says it all, each history chart is
    // reached by the keyboard to be read; its ring shows for the keyboard.
    setFocusPolicy(Qt::TabFocus);
    new ScrollAreaFocusRing(this, QString());

    connect(this, &ChartView::hovered, this, [this](double x) {
        if (!std::isfinite(x))
            return;
        // Chart x is in seconds since the epoch, so 1.5e9 becomes 1.5e12 ms. A non-finite x is
        // dropped rather than converted.
        m_model.hoverMoved(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x * 1000.0)), m_type);
    });
    connect(this, &ChartView::hoverEnded, this, [this] { m_model.hoverEnded(m_type); });
    connect(&m_model, &HistoryViewModel::hoverChanged, this, &HistoryChart::updateHover);
}

QString HistoryChart::accessibleText() const
{
    const std::optional<RecordingSession>& session = m_model.selectedSession();
    return HistoryPresentation::chartAccessibleName(m_type, m_model.selectedRange(),
                                                    session ? std::optional<QString>(session->name) : std::nullopt);
}

QString HistoryChart::accessibleDescriptionText() const
{
    return HistoryPresentation::chartAccessibleSummary(m_type, m_model.plotted());
}

void HistoryChart::reload()
{
    const std::vector<SystemSnapshot>& rows = m_model.plotted();
    double low = 0;
    double high = 0;
    // low and high span the plausible values across all series. any makes the first such value
    // seed both, rather than the 0 they start at.
    bool any = false;
    for (size_t s = 0; s < m_series.size(); ++s) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(rows.size()));
        for (const SystemSnapshot& row : rows) {
            // A figure that cannot be real leaves a gap, and no mark on the scale.
            const std::optional<double> value = HistoryPresentation::plausibleFigure(m_type, row.*m_fields[s]);
            points.append(QPointF(static_cast<double>(row.timestamp), SmoothSeries::yOrGap(value)));
            if (value) {
                low = any ? std::min(low, *value) : *value;
                high = any ? std::max(high, *value) : *value;
                any = true;
            }
        }
        m_series[s]->setPoints(points);
    }
    // With no rows, the date axis keeps the span it had.
    if (!rows.empty())
        m_dateAxis->setSpan(rows.front().timestamp, rows.back().timestamp);
    // Only network and disk rescale. If no value was plausible, both low and high stay 0.
    if (!fixedPercentRange(m_type))
        m_valueAxis->fitTo(low, high, ValueAxis::kDesiredCount, m_type == HoveredChartType::network ? 1024 : 1000);
    // The readout is rebuilt against the new data, and readers are told the chart's text changed.
    updateHover();
    AccessibleElements::textChanged(this);
}

void HistoryChart::updateHover()
{
    const std::optional<SystemSnapshot> row = m_model.hoveredSnapshot(m_type);
    if (!row) {
        // The rule is hidden only when it is shown, so repeated empty hovers do nothing.
        if (m_rule->isShown())
            m_rule->hide();
        return;
    }
    using Style = HistoryPresentation::ReadoutLine::Style;
    Readout readout;
    if (m_type == HoveredChartType::network) {
        readout.alignment = Qt::AlignLeft;
        readout.spacing = 2;
    }
    for (const HistoryPresentation::ReadoutLine& line :
         HistoryPresentation::readoutLines(m_type, *row, m_model.dataSpanSeconds(), RunningSystem::name())) {
        ReadoutLine shown;
        shown.text = line.text;
        shown.dot = line.dot;
        // Value lines are 10 pt bold in the primary colour; every other style is 8 pt in the
        // secondary colour.
        if (line.style == Style::value) {
            shown.pointSize = 10;
            shown.weight = QFont::Bold;
            shown.color = NamedColor::Primary;
        } else {
            shown.pointSize = 8;
            shown.color = NamedColor::Secondary;
        }
        readout.lines.append(shown);
    }
    // The rule sits at the snapshot's timestamp, on the same x scale as the plotted points.
    m_rule->show(static_cast<double>(row->timestamp), readout);
}
