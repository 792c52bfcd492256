#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <vector>

class ChartView;

// Charts stacked one above another over one span, their plot areas starting
// at one x: each chart's left margin grows by what its own axis labels and
// title leave short of the widest, so that one time lies at one place in all
// of them. The charts are as wide as one another and lie at one x.
class PlotAlignment : public QObject {
    Q_OBJECT
public:
    PlotAlignment(const QList<ChartView*>& views, QObject* parent);

private:
    void align();

    QList<QPointer<ChartView>> m_views;
    std::vector<int> m_added; // pixels added to each chart's left margin
};
