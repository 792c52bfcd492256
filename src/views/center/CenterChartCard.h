#pragma once

#include "views/center/CenterPanel.h"
#include "views/kit/ViewTheme.h"

#include <QString>

class ShrinkToFitLabel;
class TintedLabel;

// A small chart in a Center panel: the title (12 points, semibold) at the
// top left, a short live value (10 points, semibold, monospaced, in its own
// colour) at the top right, and under them, 10 points apart, the chart
// 86 points high and as wide as the card. The chart is read out as the title
// followed by " activity chart". Texts are shown verbatim as plain text.
//
// The value changes with every publication, so where it stands never
// follows from it: it keeps the room of a sample text beside the title, and
// goes under the title on a card too narrow for both. A value wider than
// its room shrinks a little, and is then cut with an ellipsis, its whole
// text in its tool tip and for readers.
//
//     auto* chart = new SparklineView(NamedColor::Blue, 100);
//     auto* card = new CenterChartCard(QStringLiteral("CPU"), NamedColor::Blue, chart);
//     card->setTrailingRoom(QStringLiteral("100%"));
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
    // The room the value keeps beside the title: that of `widest`, the
    // widest value it mostly shows.
    void setTrailingRoom(const QString& widest);
    ViewColor trailingColor() const;
    QWidget* content() const { return m_content; }

private:
    TintedLabel* m_title;
    ShrinkToFitLabel* m_trailing;
    QWidget* m_content;
};
