#pragma once

#include "common/NamedColor.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <limits>
#include <optional>
#include <vector>

class ChartView;
class PointMarks;
class QAbstractAxis;
class QAreaSeries;
class QLineSeries;

// How a smooth series is drawn.
struct SmoothSeriesStyle {
    enum class Fill {
        None,     // the line alone
        Gradient, // from the colour at topOpacity under the line to bottomOpacity at zero
        Flat,     // the colour at topOpacity
    };

    NamedColor color = NamedColor::Blue;
    qreal lineWidth = 2;
    QList<qreal> dash; // on, off, … in points; empty for a solid line
    Fill fill = Fill::None;
    qreal fillTopOpacity = 0.4;
    qreal fillBottomOpacity = 0.01;
    // A monotone curve through the points; straight from point to point otherwise.
    bool curved = true;
    // A dashed line drawn dash by dash (see DashedLine), for hundreds of points.
    bool dashesApart = false;
};

// One data series drawn as a monotone curve (see MonotoneCurve) or straight
// lines, optionally with an area filled from zero up to its own line: never
// stacked on another series. The series belong to the chart. The curve is
// sampled for the plot's width and sampled again when that changes; colours
// follow the view's appearance.
//
// A point whose y is not a finite number is a gap: the line stops before it
// and starts again after it, each piece drawn by series of its own (the
// first by line() and area(); those of later pieces are made when first
// needed, styled alike and left out of the legend). A piece of one point, a
// figure with gaps or the ends on both sides, has no line to draw: it is
// drawn as a dot in the line's colour, twice as wide as the line.
class SmoothSeries : public QObject {
    Q_OBJECT
public:
    SmoothSeries(ChartView& view, const QString& name, const SmoothSeriesStyle& style, QAbstractAxis* xAxis,
                 QAbstractAxis* yAxis);

    // The data points, x increasing (out-of-order points are sorted, points
    // whose x is not finite left out); a point whose y is not finite is a gap.
    void setPoints(const QList<QPointF>& points);
    // The points drawn, gaps left out.
    const QList<QPointF>& points() const { return m_points; }

    QLineSeries* line() const { return m_pieces.front().line; }
    // The filled area, none without a fill. Its lower series lies at zero
    // under the whole line.
    QAreaSeries* area() const { return m_pieces.front().area; }
    // The lines of the pieces between the gaps, in x order: one without gaps
    // (also without points).
    QList<QLineSeries*> lines() const;
    // The dots of the pieces of one point.
    const PointMarks& lonePoints() const { return *m_lonePoints; }

    const SmoothSeriesStyle& style() const { return m_style; }

    // A point's y: the figure, or a gap where there is none.
    static double yOrGap(std::optional<double> figure)
    {
        return figure.value_or(std::numeric_limits<double>::quiet_NaN());
    }

private:
    struct Piece {
        QLineSeries* line = nullptr;
        QLineSeries* lower = nullptr;
        QAreaSeries* area = nullptr;
    };
    Piece makePiece(const QString& name);
    void resample();
    void applyColors();

    ChartView& m_view;
    SmoothSeriesStyle m_style;
    QAbstractAxis* m_xAxis;
    QAbstractAxis* m_yAxis;
    QList<QPointF> m_points;
    // Where each piece between the gaps ends in m_points; at least one piece,
    // maybe empty.
    QList<qsizetype> m_runEnds { 0 };
    std::vector<Piece> m_pieces;
    PointMarks* m_lonePoints; // a child of this object
    qreal m_sampledWidth = -1;
};
