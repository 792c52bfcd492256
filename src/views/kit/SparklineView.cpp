#include "views/kit/SparklineView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Sparklines {

qreal stepX(qreal width, qsizetype count)
{
    return width / qreal(std::max<qsizetype>(count, 2) - 1);
}

double topValue(double maxScale)
{
    return maxScale > 1 ? maxScale : 1.0;
}

double clampValue(double value, double maxScale)
{
    if (std::isnan(value))
        return 0;
    const double top = std::isnan(maxScale) ? 1.0 : maxScale;
    return std::max(std::min(value, top), 0.0);
}

qreal y(double value, qreal height, double top)
{
    if (std::isnan(value))
        value = 0;
    double fraction = value / top;
    if (!std::isfinite(fraction))
        fraction = fraction > 0 ? 1e3 : (fraction < 0 ? -1e3 : 0);
    // Far outside the frame is as good as anywhere outside it.
    fraction = std::clamp(fraction, -10.0, 11.0);
    return height - height * fraction;
}

QVector<QPointF> points(const QList<double>& data, qreal width, qreal height, double maxScale)
{
    QVector<QPointF> result;
    result.reserve(data.size());
    const qreal step = stepX(width, data.size());
    const double top = topValue(maxScale);
    for (qsizetype i = 0; i < data.size(); ++i)
        result.append(QPointF(step * i, y(clampValue(data[i], maxScale), height, top)));
    return result;
}

QVector<QPointF> networkPoints(const QList<SystemMonitor::NetworkSample>& data, Direction direction, qreal width,
                               qreal height, double maxScale)
{
    QVector<QPointF> result;
    result.reserve(data.size());
    const qreal step = stepX(width, data.size());
    const double top = topValue(maxScale);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const double value = direction == Direction::up ? data[i].up : data[i].down;
        result.append(QPointF(step * i, y(value, height, top)));
    }
    return result;
}

std::array<qreal, 2> gridLines(qreal height)
{
    return { height / 3.0, height * 2.0 / 3.0 };
}

} // namespace Sparklines

namespace {

void paintGrid(QPainter& p, const QRectF& frame, bool dark)
{
    QPen pen(ViewTheme::color(NamedColor::Secondary, dark, 0.16), 0.6, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({ 2 / 0.6, 3 / 0.6 }); // in points, not line widths
    p.setPen(pen);
    for (const qreal y : Sparklines::gridLines(frame.height()))
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
}

QPainterPath polyline(const QVector<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

} // namespace

SparklineView::SparklineView(const ViewColor& color, double maxScale, QWidget* parent)
    : QWidget(parent), m_color(color), m_maxScale(maxScale)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SparklineView::setData(const QList<double>& data)
{
    m_data = data;
    update();
}

void SparklineView::setColor(const ViewColor& color)
{
    m_color = color;
    update();
}

void SparklineView::setMaxScale(double maxScale)
{
    m_maxScale = maxScale;
    update();
}

void SparklineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF frame(rect());
    paintGrid(p, frame, dark);

    const qreal w = frame.width(), h = frame.height();
    const QVector<QPointF> points = Sparklines::points(m_data, w, h, m_maxScale);

    // Area from the bottom-left corner through the points to the bottom-right corner.
    QPainterPath area;
    area.moveTo(0, h);
    for (const QPointF& point : points)
        area.lineTo(point);
    area.lineTo(w, h);
    area.closeSubpath();
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, m_color.resolve(dark, 0.25));
    fill.setColorAt(1, m_color.resolve(dark, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(area);

    if (points.size() < 2)
        return; // a single point draws no line
    const QPainterPath line = polyline(points);
    p.setBrush(Qt::NoBrush);
    // Shadow: the colour at 40 %, blurred by 2, one point down.
    p.setPen(QPen(m_color.resolve(dark, 0.4 * 0.3), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line.translated(0, 1));
    p.setPen(QPen(m_color.resolve(dark, 0.4 * 0.5), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line.translated(0, 1));
    p.setPen(QPen(m_color.resolve(dark), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(line);
}

NetworkSparklineView::NetworkSparklineView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void NetworkSparklineView::setData(const QList<SystemMonitor::NetworkSample>& data, double maxScale)
{
    m_data = data;
    m_maxScale = maxScale;
    update();
}

void NetworkSparklineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    const bool dark = ViewTheme::isDark(this);
    const QRectF frame(rect());
    paintGrid(p, frame, dark);
    p.setBrush(Qt::NoBrush);
    const std::pair<Sparklines::Direction, NamedColor> lines[] = {
        { Sparklines::Direction::down, NamedColor::Cyan },
        { Sparklines::Direction::up, NamedColor::Purple },
    };
    for (const auto& [direction, color] : lines) {
        const auto points = Sparklines::networkPoints(m_data, direction, frame.width(), frame.height(), m_maxScale);
        if (points.size() < 2)
            continue;
        p.setPen(QPen(ViewTheme::color(color, dark), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points.constData(), int(points.size()));
    }
}
