/*
 * Maps an item's coordinates to device pixels so thin chart lines land on whole pixels. `of`
 * builds the instance from a painter. `column` and `row` round positions into pixels. `fill` maps
 * a rectangle of whole pixels back through the inverse transform and paints it.
 */
#include "views/charts/DevicePixels.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

DevicePixels::DevicePixels(const QTransform& toDevice, const QTransform& fromDevice)
    : m_toDevice(toDevice)
    , m_fromDevice(fromDevice)
{
}

std::optional<DevicePixels> DevicePixels::of(const QPainter& painter)
{
    const QTransform toDevice = painter.deviceTransform();
    // TxScale allows only translation and scaling. Rotation, shear and projection yield no
    // instance.
    if (toDevice.type() > QTransform::TxScale)
        return std::nullopt;
    bool invertible = false;
    const QTransform fromDevice = toDevice.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return DevicePixels(toDevice, fromDevice);
}

qreal DevicePixels::pixelAt(qreal deviceCoordinate)
{
    // The tiny nudge keeps rounding noise on a boundary from dropping a pixel: 2.9999995 becomes
    // 3, not 2.
    return std::floor(deviceCoordinate + 1e-6);
}

qreal DevicePixels::column(qreal x) const
{
    return pixelAt(m_toDevice.map(QPointF(x, 0)).x());
}

qreal DevicePixels::row(qreal y) const
{
    return pixelAt(m_toDevice.map(QPointF(0, y)).y());
}

qreal DevicePixels::scaleX() const
{
    return std::fabs(m_toDevice.m11());
}

qreal DevicePixels::scaleY() const
{
    return std::fabs(m_toDevice.m22());
}

qreal DevicePixels::widthInPixels(qreal points) const
{
    // Rounding could give zero; 0.4 points at scale 1 still gives one pixel.
    return std::max<qreal>(1, std::round(points * scaleX()));
}

qreal DevicePixels::heightInPixels(qreal points) const
{
    return std::max<qreal>(1, std::round(points * scaleY()));
}

void DevicePixels::fill(QPainter& painter, qreal x1, qreal y1, qreal x2, qreal y2, const QColor& color) const
{
    // An empty or reversed range paints nothing.
    if (x2 <= x1 || y2 <= y1)
        return;
    // The pixel rectangle goes back into item coordinates, so the painter's own transform lands it
    // exactly on those pixels.
    painter.fillRect(m_fromDevice.mapRect(QRectF(QPointF(x1, y1), QPointF(x2, y2))), color);
}
