#pragma once

#include "common/NamedColor.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <vector>

class ChartView;
class PointItem;
class QAbstractAxis;

// Filled circles at (x, y) values of a chart, each in a named colour and of a
// given area. Unlike a scatter series, whose markers the chart clips to the
// plot area, a mark on the plot's edge is drawn whole. The marks move with the
// plot area and the axis ranges; a mark whose x lies outside the x axis is
// not drawn.
//
//     auto* marks = new PointMarks(view, yAxis);
//     marks->setPoints({ { t, 100, NamedColor::Orange, 42 } });
class PointMarks : public QObject {
    Q_OBJECT
public:
    struct Point {
        double x = 0;
        double y = 0;
        NamedColor color = NamedColor::Gray;
        qreal area = 24; // square points
        bool operator==(const Point&) const = default;
    };

    PointMarks(ChartView& view, QAbstractAxis* yAxis);
    ~PointMarks() override;

    void setPoints(std::vector<Point> points);
    // Above the series and the rules unless set otherwise.
    void setZValue(qreal z);
    const std::vector<Point>& points() const { return m_points; }

    // Where each point is drawn now, in the chart's coordinates, in the order
    // of points(); an empty rectangle for one that is not drawn.
    std::vector<QRectF> markerRects() const;

    // The diameter of a circle of this area.
    static qreal diameterOf(qreal area);

private:
    void layout();

    ChartView& m_view;
    QAbstractAxis* m_yAxis;
    std::vector<Point> m_points;
    QPointer<PointItem> m_item; // belongs to the chart
};
