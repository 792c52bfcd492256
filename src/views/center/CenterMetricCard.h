#pragma once

#include "views/center/CenterOverviewPresenter.h"

#include "views/history/HistoryPanel.h"

class ShrinkToFitLabel;
class SymbolView;
class TintedLabel;

// One live card of the overview's grid: symbol and title, a large value with
// an optional second line, and a detail of up to two lines, on a rounded
// panel. setModel() updates it in place.
class CenterMetricCard final : public HistoryPanel {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 13;
    static constexpr int padding = 15;
    static constexpr int minimumCardHeight = 126;
    static constexpr int maximumDetailLines = 2;

    explicit CenterMetricCard(QWidget* parent = nullptr);

    void setModel(const CenterMetricCardModel& model);
    const CenterMetricCardModel& model() const { return m_model; }

    QString valueText() const;
    QString secondaryText() const; // empty while hidden
    QString detailText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    CenterMetricCardModel m_model;
    SymbolView* m_symbol;
    TintedLabel* m_title;
    ShrinkToFitLabel* m_value;
    ShrinkToFitLabel* m_secondary;
    ShrinkToFitLabel* m_detail;
};
