#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPolygonF>

class ChartView;
class DashedLineItem;
class QLineSeries;

// A line series drawn with its dashed pen one dash at a time.
//
// Qt's raster engine fills a dashed line as a single outline of every dash;
// for a few hundred jagged points that outline costs tens of milliseconds to
// fill, where the same dashes drawn one by one cost a few. The series keeps
// its points, its pen and its legend entry; the chart's own drawing of it is
// turned off (the series is made fully transparent) and an item of ours,
// just above the chart's series, draws it instead, in the series' pen, cap
// and join, clipped to the plot like the chart's own lines.
//
//     auto* pressure = new QLineSeries;          // added, axes attached
//     pressure->setPen(dashedPen);
//     new DashedLine(*view, *pressure);          // belongs to the view
class DashedLine : public QObject {
    Q_OBJECT
public:
    DashedLine(ChartView& view, QLineSeries& series);
    ~DashedLine() override;

    // The dashes as drawn now, in the chart's coordinates: each a polyline
    // that may turn at the series' points.
    QList<QPolygonF> dashes() const;

    // The "on" pieces of a polyline under a dash pattern (lengths in pixels,
    // on, off, on, …), the pattern starting `offset` pixels in and running on
    // across the corners. An empty or non-positive pattern gives the whole
    // line as one piece.
    static QList<QPolygonF> split(const QPolygonF& line, const QList<qreal>& pattern, qreal offset = 0);

private:
    void invalidate();

    ChartView& m_view;
    QPointer<QLineSeries> m_series;
    QPointer<DashedLineItem> m_item; // belongs to the chart
};
