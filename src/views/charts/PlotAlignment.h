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
//
// Labels measure in fractions of a pixel, so the room added is fractional
// too, and the common edge is the first whole device pixel at or after the
// widest labels' edge: every plot starts on the same device pixel, and its
// edge is drawn alike in all of them.
class PlotAlignment : public QObject {
    Q_OBJECT
public:
    PlotAlignment(const QList<ChartView*>& views, QObject* parent);

private:
    void align();

    QList<QPointer<ChartView>> m_views;
    std::vector<qreal> m_added; // room added left of each chart's plot
};
