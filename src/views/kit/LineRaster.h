#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QVector>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

class QColor;
class QPainter;
class QWidget;

// Antialiased strokes for the small live charts, computed per pixel from the
// distance between the pixel's centre and the stroked shape instead of
// through QPainter's path stroker, which costs several times more for a
// 60-point line redrawn on every sample.
//
// All coordinates are device pixels (logical × device pixel ratio). A stroke
// of half width w with round caps and joins covers the pixel whose centre
// lies d from the shape by coverage(d, w): fully up to w − 0.5, nothing
// beyond w + 0.5, linearly between, which is how an antialiased edge falls
// across a pixel.
//
//     LineRaster::PolylineDistance line(image.size());
//     line.add(points, QPointF(), 1.5);              // reach: half width + 0.5
//     const float d = line.distance(x, y);           // +inf beyond the reach
//     alpha = LineRaster::coverage(d, 1.0f);
namespace LineRaster {

inline float coverage(float distance, float halfWidth)
{
    const float c = halfWidth + 0.5f - distance;
    return c <= 0 ? 0.0f : (c >= 1 ? 1.0f : c);
}

// The least distance from every pixel centre to the polylines added, within
// the reach given when adding them; farther pixels read +inf.
class PolylineDistance {
public:
    explicit PolylineDistance(QSize size = QSize());
    void reset(QSize size);
    // Adds the polyline through `points`, moved by `offset`.
    void add(const QVector<QPointF>& points, QPointF offset, float reach);

    QSize size() const { return m_size; }
    // Squared distances of row y (size().width() of them).
    const float* squaredRow(int y) const { return m_squared.data() + std::size_t(y) * std::size_t(m_stride); }
    float distance(int x, int y) const { return std::sqrt(squaredRow(y)[x]); }
    // The first and the last pixel of row y that may be within reach; none
    // when first > last.
    struct Span {
        int first, last;
    };
    Span span(int y) const
    {
        const Span span = m_spans[std::size_t(y)];
        return { span.first, std::min(span.last, m_size.width() - 1) };
    }

private:
    QSize m_size;
    int m_stride = 0; // floats a row
    std::vector<float> m_squared;
    std::vector<Span> m_spans;
};

// Distance from a point to an arc of the circle (center, radius) that starts
// at 12 o'clock and runs clockwise (on screen, y down) over `sweep` radians;
// a sweep of 2π or more is the whole circle. Beyond its ends the nearest
// point is an end, so a stroke of it has round caps.
class ArcDistance {
public:
    ArcDistance(QPointF center, float radius, double sweep);
    float operator()(float x, float y) const;

private:
    float m_cx, m_cy, m_radius;
    bool m_whole, m_overHalf;
    float m_endX, m_endY; // unit vector towards the arc's end
};

// Keeps an image of a widget's size at its pixel ratio for one frame, filled
// with a backdrop (grid lines, a track) that is painted only when the size,
// the ratio or the key (the appearance) changes; draw() puts the frame on
// the widget's painter with a single image draw.
class Canvas {
public:
    // The frame to paint on, in device pixels, holding the backdrop.
    QImage& begin(QSize logical, qreal dpr, int key, const std::function<void(QPainter&)>& backdrop);
    // Whether the last frame was made for this size, ratio and key.
    bool holds(QSize logical, qreal dpr, int key) const
    {
        return !m_frame.isNull() && logical == m_logical && dpr == m_dpr && key == m_key;
    }
    void draw(QPainter& painter) const;
    // Paints the backdrop again on the next begin().
    void invalidate() { m_backdrop = QImage(); }

private:
    QImage m_backdrop;
    QImage m_frame;
    QSize m_logical;
    qreal m_dpr = 0;
    int m_key = 0;
};

// The pixel ratio of the device the painter paints on (a widget rendered
// into an image paints at the image's ratio), else the widget's.
qreal pixelRatio(const QPainter& painter, const QWidget* widget);

// x × a / 255 for each of the four 8-bit channels of x, rounded.
inline std::uint32_t scaleChannels(std::uint32_t x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// A function of x ≥ 0 read from a table instead of computed per pixel:
// kSteps samples over [0, limit), the value at limit from there on (and for
// a NaN); limit > 0. With limit the square of a reach, a stroke's opacity can be read
// by squared distance without a square root.
class Table {
public:
    static constexpr int kSteps = 512;

    template <typename Function> Table(float limit, Function&& function) : m_scale(float(kSteps) / limit)
    {
        for (int i = 0; i < kSteps; ++i)
            m_values[std::size_t(i)] = function((float(i) + 0.5f) / m_scale);
        m_values[kSteps] = function(limit);
    }
    float operator()(float x) const
    {
        const float i = x * m_scale;
        return i < float(kSteps) ? m_values[std::size_t(std::max(i, 0.0f))] : m_values[kSteps];
    }

private:
    float m_scale;
    std::array<float, kSteps + 1> m_values;
};

// A colour laid over premultiplied pixels at a varying opacity.
class Paint {
public:
    explicit Paint(const QColor& color);
    // Lays the colour at `opacity` (0...1, times the colour's own alpha)
    // over the pixel.
    void over(QRgb& pixel, float opacity) const { at(opacity).over(pixel); }

    // The colour at one opacity, for many pixels.
    struct Layer {
        std::uint32_t source, keep;
        void over(QRgb& pixel) const { pixel = source + (pixel ? scaleChannels(pixel, keep) : 0); }
    };
    Layer at(float opacity) const
    {
        const auto a = std::uint32_t(std::clamp(opacity, 0.0f, 1.0f) * m_alpha + 0.5f);
        return { scaleChannels(m_opaque, a), 255 - a };
    }

private:
    std::uint32_t m_opaque;
    float m_alpha; // 0...255
};

} // namespace LineRaster
