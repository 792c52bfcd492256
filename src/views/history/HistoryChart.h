#pragma once

#include "views/charts/ChartView.h"
#include "views/kit/AccessibleElement.h"
#include "views/history/HoveredChartType.h"

#include <vector>

class DateAxis;
class HistoryViewModel;
class HoverRule;
class SmoothSeries;
class ValueAxis;
struct SystemSnapshot;

// One of the four history charts: the view model's thinned rows as smooth
// areas under their lines against time, and, while the pointer is over this
// chart, a dashed rule at the nearest stored row with its read-out.
//
// A stop of the Tab key, read as a chart named by what it shows over which
// rows, with its latest, average and peak value: worked out only when an
// assistive technology asks.
class HistoryChart final : public ChartView, public AccessibleElement {
    Q_OBJECT
public:
    HistoryChart(HistoryViewModel& model, HoveredChartType type, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleText() const override;
    QString accessibleDescriptionText() const override;

    HoveredChartType type() const { return m_type; }
    // Plots the view model's rows again.
    void reload();

    // Download before upload on the network chart; one series elsewhere.
    const std::vector<SmoothSeries*>& series() const { return m_series; }
    DateAxis* dateAxis() const { return m_dateAxis; }
    ValueAxis* valueAxis() const { return m_valueAxis; }
    HoverRule* hoverRule() const { return m_rule; }

private:
    void updateHover();

    HistoryViewModel& m_model;
    HoveredChartType m_type;
    DateAxis* m_dateAxis;
    ValueAxis* m_valueAxis;
    std::vector<SmoothSeries*> m_series;
    std::vector<double SystemSnapshot::*> m_fields;
    HoverRule* m_rule;
};
