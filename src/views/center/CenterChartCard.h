#pragma once

#include "views/center/CenterPanel.h"
#include "views/kit/ViewTheme.h"

#include <QString>

class TintedLabel;

// A small chart in a Center panel: the title (12 points, semibold) at the
// top left, a short live value (10 points, semibold, monospaced, in its own
// colour) at the top right, and under them, 10 points apart, the chart
// 86 points high and as wide as the card. The chart is read out as the title
// followed by " activity chart". Texts are shown verbatim as plain text.
//
//     auto* chart = new SparklineView(NamedColor::Blue, 100);
//     auto* card = new CenterChartCard(QStringLiteral("CPU"), NamedColor::Blue, chart);
//     card->setTrailing(monitor.formattedCPU());
class CenterChartCard : public CenterPanel {
    Q_OBJECT
public:
    static constexpr int kChartHeight = 86;

    // The card takes `content` as its child.
    CenterChartCard(const QString& title, const ViewColor& trailingColor, QWidget* content, QWidget* parent = nullptr);

    QString title() const;
    QString trailing() const;
    void setTrailing(const QString& trailing);
    ViewColor trailingColor() const;
    QWidget* content() const { return m_content; }

private:
    TintedLabel* m_title;
    TintedLabel* m_trailing;
    QWidget* m_content;
};
