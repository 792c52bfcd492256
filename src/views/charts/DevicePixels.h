#pragma once

#include <QColor>
#include <QTransform>

#include <optional>

class QPainter;

// Painting a chart's thin lines on whole device pixels. Positions in an
// item's coordinates are taken to the device painted on and rounded to its
// pixels there; what is filled is a rectangle of whole pixels. So a line one
// pixel wide covers one column or row, never a fraction of two, at any
// scale, and two marks at one position (a grid line and a rule) share their
// pixels.
class DevicePixels {
public:
    // None where the painter turns or shears what it paints.
    static std::optional<DevicePixels> of(const QPainter& painter);

    // The device pixel a device coordinate falls in; one on a pixel
    // boundary, to a hair, belongs to the pixel after it.
    static qreal pixelAt(qreal deviceCoordinate);

    // The pixel column of an x, the pixel row of a y, in the item's coordinates.
    qreal column(qreal x) const;
    qreal row(qreal y) const;
    // Device pixels to a point across and down.
    qreal scaleX() const;
    qreal scaleY() const;
    // A length in points as whole device pixels across or down, one at least.
    qreal widthInPixels(qreal points) const;
    qreal heightInPixels(qreal points) const;

    // Fills the device pixels from column x1 and row y1 up to, not
    // including, column x2 and row y2.
    void fill(QPainter& painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color) const;

private:
    DevicePixels(const QTransform& toDevice, const QTransform& fromDevice);

    QTransform m_toDevice;
    QTransform m_fromDevice;
};
