#include "views/kit/SparklineView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

// The frame with the grid painted in, ready for the lines.
QImage& beginFrame(LineRaster::Canvas& canvas, QSize size, qreal dpr, bool dark)
{
    return canvas.begin(size, dpr, dark ? 1 : 0, [&](QPainter& p) { paintGrid(p, QRectF(QPointF(), QSizeF(size)), dark); });
}

QVector<QPointF> scaled(QVector<QPointF> points, qreal factor)
{
    for (QPointF& point : points)
        point *= factor;
    return points;
}

// y of the area's upper edge at the centre of each pixel column: the
// polyline through the points (two or more span the width; a single one on
// the left edge runs down to the bottom-right corner).
std::vector<float> areaTop(QVector<QPointF> points, int width, qreal bottom)
{
    std::vector<float> top(std::size_t(std::max(width, 0)), float(bottom));
    if (points.isEmpty())
        return top;
    if (points.size() == 1)
        points.append(QPointF(width, bottom));
    qsizetype segment = 1;
    for (int x = 0; x < width; ++x) {
        const qreal cx = x + 0.5;
        while (segment < points.size() - 1 && points[segment].x() < cx)
            ++segment;
        const QPointF& a = points[segment - 1];
        const QPointF& b = points[segment];
        const qreal t = b.x() > a.x() ? std::clamp((cx - a.x()) / (b.x() - a.x()), 0.0, 1.0) : 1.0;
        top[std::size_t(x)] = float(a.y() + t * (b.y() - a.y()));
    }
    return top;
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
    m_painted = false;
    update();
}

void SparklineView::setColor(const ViewColor& color)
{
    m_color = color;
    m_painted = false;
    update();
}

void SparklineView::setMaxScale(double maxScale)
{
    m_maxScale = maxScale;
    m_painted = false;
    update();
}

void SparklineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = ViewTheme::isDark(this);
    const qreal dpr = LineRaster::pixelRatio(p, this);
    if (m_painted && m_canvas.holds(size(), dpr, dark ? 1 : 0)) {
        m_canvas.draw(p); // nothing changed since the last frame
        return;
    }
    QImage& frame = beginFrame(m_canvas, size(), dpr, dark);
    m_painted = true;
    if (frame.isNull())
        return;

    // Every layer is the series' colour at some opacity: the area fading
    // from 25 % at the top to nothing at the bottom, the shadow (the colour
    // at 40 %, blurred by 2, one point down) as a 5- and a 3-point wide
    // band, and the 2-point line. Each pixel takes them all in one blend.
    const QColor color = m_color.resolve(dark);
    const LineRaster::Paint opaque(QColor(color.red(), color.green(), color.blue()));
    const float alpha = color.alphaF();
    const float areaAlpha = 0.25f * alpha, wideShadow = 0.4f * 0.3f * alpha, narrowShadow = 0.4f * 0.5f * alpha;
    const float unit = float(dpr);
    const float lineReach = unit + 0.5f, shadowReach = 2.5f * unit + 0.5f;
    // What each layer lets through, by squared distance from its polyline.
    const LineRaster::Table lineKeep(lineReach * lineReach, [&](float squared) {
        return 1.0f - alpha * LineRaster::coverage(std::sqrt(squared), unit);
    });
    const LineRaster::Table shadowKeep(shadowReach * shadowReach, [&](float squared) {
        const float d = std::sqrt(squared);
        return (1.0f - wideShadow * LineRaster::coverage(d, 2.5f * unit))
            * (1.0f - narrowShadow * LineRaster::coverage(d, 1.5f * unit));
    });
    const int w = frame.width(), h = frame.height();

    const QVector<QPointF> points = scaled(Sparklines::points(m_data, width(), height(), m_maxScale), dpr);
    const std::vector<float> top = areaTop(points, w, h);
    m_line.reset(frame.size());
    m_shadow.reset(frame.size());
    // A single point draws no line.
    m_line.add(points, QPointF(), lineReach);
    m_shadow.add(points, QPointF(0, unit), shadowReach);

    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        const float* line = m_line.squaredRow(y);
        const float* shadow = m_shadow.squaredRow(y);
        const float fill = areaAlpha * std::max(0.0f, 1.0f - (float(y) + 0.5f) / float(h));
        const LineRaster::Paint::Layer filled = opaque.at(fill);
        // The shadow reaches farther than the line: outside its span, only the area.
        const auto [first, last] = m_shadow.span(y);
        for (int x = 0; x < w; ++x) {
            const float area = std::clamp(float(y + 1) - top[std::size_t(x)], 0.0f, 1.0f);
            if (x < first || x > last) {
                if (area >= 1.0f)
                    filled.over(row[x]);
                else if (area > 0.0f)
                    opaque.over(row[x], fill * area);
                continue;
            }
            const float keep = (1.0f - fill * area) * shadowKeep(shadow[x]) * lineKeep(line[x]);
            if (keep < 1.0f)
                opaque.over(row[x], 1.0f - keep);
        }
    }
    m_canvas.draw(p);
}

NetworkSparklineView::NetworkSparklineView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void NetworkSparklineView::setData(const QList<SystemMonitor::NetworkSample>& data, double maxScale)
{
    m_data = data;
    m_maxScale = maxScale;
    m_painted = false;
    update();
}

void NetworkSparklineView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = ViewTheme::isDark(this);
    const qreal dpr = LineRaster::pixelRatio(p, this);
    if (m_painted && m_canvas.holds(size(), dpr, dark ? 1 : 0)) {
        m_canvas.draw(p);
        return;
    }
    QImage& frame = beginFrame(m_canvas, size(), dpr, dark);
    m_painted = true;
    if (frame.isNull())
        return;

    // Download in cyan, upload in purple over it; both 1.5 points wide and
    // not clamped: what runs past an edge is cut by the frame.
    const float halfWidth = 0.75f * float(dpr);
    const std::pair<Sparklines::Direction, NamedColor> lines[] = {
        { Sparklines::Direction::down, NamedColor::Cyan },
        { Sparklines::Direction::up, NamedColor::Purple },
    };
    LineRaster::PolylineDistance* fields[] = { &m_down, &m_up };
    std::optional<LineRaster::Paint> colors[2];
    for (int i = 0; i < 2; ++i) {
        const auto [direction, color] = lines[i];
        fields[i]->reset(frame.size());
        fields[i]->add(scaled(Sparklines::networkPoints(m_data, direction, width(), height(), m_maxScale), dpr), QPointF(),
                       halfWidth + 0.5f);
        colors[i].emplace(ViewTheme::color(color, dark));
    }
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int i = 0; i < 2; ++i) {
            const float* distance = fields[i]->squaredRow(y);
            const auto [first, last] = fields[i]->span(y);
            for (int x = first; x <= last; ++x) {
                if (std::isfinite(distance[x]))
                    colors[i]->over(row[x], LineRaster::coverage(std::sqrt(distance[x]), halfWidth));
            }
        }
    }
    m_canvas.draw(p);
}
