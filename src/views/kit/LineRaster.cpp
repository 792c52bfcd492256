/*
 * Computes antialiased strokes from distances to the shape. PolylineDistance keeps one squared
 * distance per pixel, stored in rows padded to whole groups of four floats. add() lowers these
 * values segment by segment, four pixels at a time. reset() clears only the spans that earlier
 * calls to add() touched. ArcDistance answers the distance to an arc for a single point. Canvas
 * keeps a backdrop image that is repainted only when the size, the ratio or the key changes, and
 * copies it into the frame on every begin(); draw() then paints that frame.
 */
#include "views/kit/LineRaster.h"

#include <QColor>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numbers>

namespace LineRaster {

PolylineDistance::PolylineDistance(QSize size)
{
    // m_size starts as an invalid QSize, so even a zero size differs from it and the first reset()
    // allocates.
    reset(size);
}

namespace {

// Four floats worked on at once.
using Floats = float __attribute__((vector_size(16)));

// The number of floats in Floats; the stride and the group counts are multiples of it.
constexpr int kLanes = 4;

} // namespace

void PolylineDistance::reset(QSize size)
{
    constexpr float beyond = std::numeric_limits<float>::infinity();
    // A size with a negative side is treated as empty.
    size = size.isValid() ? size : QSize(0, 0);
    // Same size as before: the buffers are reused, each touched span is refilled with +inf, and
    // the span is made empty again (first = m_stride > last = -1).
    if (size == m_size) {
        // Only what the last polylines reached.
        for (int y = 0; y < m_size.height(); ++y) {
            Span& span = m_spans[std::size_t(y)];
            if (span.first <= span.last)
                std::fill(m_squared.begin() + std::ptrdiff_t(y) * m_stride + span.first,
                          m_squared.begin() + std::ptrdiff_t(y) * m_stride + span.last + 1, beyond);
            span = { m_stride, -1 };
        }
        return;
    }
    m_size = size;
    // Rows hold whole groups of lanes past the last pixel.
    m_stride = (m_size.width() + kLanes - 1) / kLanes * kLanes + kLanes;
    m_squared.assign(std::size_t(m_stride) * std::size_t(m_size.height()), beyond);
    m_spans.assign(std::size_t(m_size.height()), Span { m_stride, -1 });
}

void PolylineDistance::add(const QVector<QPointF>& points, QPointF offset, float reach)
{
    const int w = m_size.width(), h = m_size.height();
    // Fewer than two points, an empty raster, or a reach that is not positive (NaN included) adds
    // nothing.
    if (points.size() < 2 || w <= 0 || h <= 0 || !(reach > 0))
        return;
    constexpr float beyond = std::numeric_limits<float>::infinity();
    // The first and last pixel whose centre lies within [from, to], kept
    // inside 0...limit - 1 (an empty range when there is none).
    const auto pixels = [](float from, float to, int limit) {
        // A pixel's centre is at x + 0.5, so the first centre at or past `from` is ceil(from -
        // 0.5); from = 2.3 gives 2, whose centre 2.5 ≥ 2.3. The clamps turn an off-raster range
        // into first > last.
        const float first = std::clamp(std::ceil(from - 0.5f), 0.0f, float(limit));
        const float last = std::clamp(std::floor(to - 0.5f), -1.0f, float(limit - 1));
        return std::pair { int(first), int(last) };
    };
    const Floats lanes { 0.5f, 1.5f, 2.5f, 3.5f };
    const Floats zero {}, one = zero + 1.0f, far = zero + beyond, reachSquared = zero + reach * reach;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const float x0 = float(points[i - 1].x() + offset.x()), y0 = float(points[i - 1].y() + offset.y());
        const float x1 = float(points[i].x() + offset.x()), y1 = float(points[i].y() + offset.y());
        // A non-finite segment is skipped; the rest of the polyline is still added.
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            continue;
        // The segment's bounding box, grown by the reach on every side.
        const auto [left, right] = pixels(std::min(x0, x1) - reach, std::max(x0, x1) + reach, w);
        const auto [top, bottom] = pixels(std::min(y0, y1) - reach, std::max(y0, y1) + reach, h);
        if (left > right || top > bottom)
            continue;
        // Whole groups of lanes from the left; the stride leaves room for
        // the last one, whose extra pixels get their distances as well.
        const int groups = (right - left) / kLanes + 1;
        // The last pixel the groups write, which may lie past `right` and past the width; span()
        // trims it to width - 1.
        const int written = left + groups * kLanes - 1;
        const float dx = x1 - x0, dy = y1 - y0;
        const float lengthSquared = dx * dx + dy * dy;
        // For a zero-length segment the inverse is 0, so t stays 0 and the distance is to the
        // point (x0, y0).
        const float inverse = lengthSquared > 0 ? 1.0f / lengthSquared : 0.0f;
        for (int y = top; y <= bottom; ++y) {
            Span& span = m_spans[std::size_t(y)];
            span = { std::min(span.first, left), std::max(span.last, written) };
            float* row = m_squared.data() + std::size_t(y) * std::size_t(m_stride);
            const float py = float(y) + 0.5f - y0;
            for (int g = 0; g < groups; ++g) {
                const int x = left + g * kLanes;
                const Floats px = lanes + (float(x) - x0);
                // t is the projection onto the segment, clamped to 0...1, so an end is nearest
                // past either end; this gives round caps, and taking the least value over segments
                // gives round joins.
                Floats t = (px * dx + py * dy) * inverse;
                t = t < zero ? zero : t;
                t = t > one ? one : t;
                const Floats ex = px - t * dx, ey = py - t * dy;
                Floats squared = ex * ex + ey * ey;
                squared = squared < reachSquared ? squared : far;
                Floats old;
                // memcpy because row + x need not meet the vector type's alignment.
                std::memcpy(&old, row + x, sizeof old);
                squared = squared < old ? squared : old;
                std::memcpy(row + x, &squared, sizeof squared);
            }
        }
    }
}

ArcDistance::ArcDistance(QPointF center, float radius, double sweep)
    : m_cx(float(center.x())),
      m_cy(float(center.y())),
      m_radius(radius),
      m_whole(!(sweep < 2 * std::numbers::pi)),
      m_overHalf(sweep > std::numbers::pi),
      m_endX(float(std::sin(sweep))),
      m_endY(float(-std::cos(sweep)))
{
}

float ArcDistance::operator()(float x, float y) const
{
    const float vx = x - m_cx, vy = y - m_cy;
    // The distance to the full circle, which is the answer wherever the point's angle lies within
    // the sweep.
    const float fromRing = std::abs(std::sqrt(vx * vx + vy * vy) - m_radius);
    if (m_whole)
        return fromRing;
    // Measured clockwise from 12 o'clock, the point's angle t lies in the
    // sweep s when sin t ≥ 0 and sin(s − t) ≥ 0 for a sweep up to half the
    // circle, and when either holds for a longer one.
    const bool afterStart = vx >= 0; // sin t
    const bool beforeEnd = vx * m_endY - vy * m_endX >= 0; // sin(s − t)
    if (m_overHalf ? (afterStart || beforeEnd) : (afterStart && beforeEnd))
        return fromRing;
    // Outside the sweep the nearest point is an end: the start lies at (0, -radius) from the
    // centre, the end at radius × (m_endX, m_endY).
    const float sx = vx, sy = vy + m_radius;
    const float ex = vx - m_radius * m_endX, ey = vy - m_radius * m_endY;
    return std::sqrt(std::min(sx * sx + sy * sy, ex * ex + ey * ey));
}

QImage& Canvas::begin(QSize logical, qreal dpr, int key, const std::function<void(QPainter&)>& backdrop)
{
    // For example, a logical size of 100×40 at a ratio of 1.5 gives a 150×60 image.
    const QSize device = (QSizeF(logical) * dpr).toSize();
    // An empty device size leaves a null frame, which draw() skips.
    if (device.isEmpty()) {
        m_frame = QImage();
        return m_frame;
    }
    if (m_backdrop.isNull() || logical != m_logical || dpr != m_dpr || key != m_key) {
        m_backdrop = QImage(device, QImage::Format_ARGB32_Premultiplied);
        m_backdrop.setDevicePixelRatio(dpr);
        m_backdrop.fill(Qt::transparent);
        QPainter painter(&m_backdrop);
        painter.setRenderHint(QPainter::Antialiasing);
        backdrop(painter);
        painter.end();
        m_logical = logical;
        m_dpr = dpr;
        m_key = key;
    }
    if (m_frame.size() != device || m_frame.devicePixelRatio() != dpr) {
        m_frame = QImage(device, QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
    }
    // The backdrop and the frame share the device size and the format, so the copy fills the frame
    // with the backdrop byte for byte.
    std::memcpy(m_frame.bits(), m_backdrop.constBits(), std::size_t(m_backdrop.sizeInBytes()));
    return m_frame;
}

void Canvas::draw(QPainter& painter) const
{
    if (m_frame.isNull())
        return;
    // Under a scaling transform (a widget rendered zoomed) the frame is
    // resampled smoothly rather than pixel by pixel.
    const bool scaled = painter.worldTransform().type() > QTransform::TxTranslate;
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (scaled && !smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), m_frame);
    // The hint is turned back off only if it was off before, so the painter is left as it was
    // found.
    if (scaled && !smooth)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

qreal pixelRatio(const QPainter& painter, const QWidget* widget)
{
    const QPaintEngine* engine = painter.paintEngine();
    // The painted device's ratio comes first, so rendering into an image follows that image; then
    // the widget's ratio; then 1.
    if (engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatioF();
    return widget ? widget->devicePixelRatioF() : 1.0;
}

Paint::Paint(const QColor& color)
    : m_opaque(qRgba(color.red(), color.green(), color.blue(), 255)), m_alpha(float(color.alphaF()) * 255.0f)
{
}

} // namespace LineRaster
