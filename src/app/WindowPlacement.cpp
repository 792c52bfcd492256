/*
 * Pure geometry helpers. fitted clamps a frame onto an area, centred and fittedGeometry are built
 * on it, and room gives the size left inside decorations.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect fitted(const QRect& frame, const QRect& area)
{
    if (area.isEmpty() || frame.isEmpty())
        return frame;
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // Moved first: the frame keeps its size wherever the area has room for it.
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - width);
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - height);
    return QRect(x, y, width, height);
}

QRect centred(const QSize& size, const QRect& area)
{
    if (area.isEmpty() || size.isEmpty())
        return QRect(QPoint(0, 0), size);
    QRect frame(QPoint(0, 0), size.boundedTo(area.size()));
    frame.moveCenter(area.center());
    return fitted(frame, area);
}

QRect fittedGeometry(const QRect& geometry, const QMargins& margins, const QRect& area)
{
    if (area.isEmpty() || geometry.isEmpty())
        return geometry;
    return fitted(geometry.marginsAdded(margins), area).marginsRemoved(margins);
}

QSize room(const QRect& area, const QMargins& margins)
{
    const QSize inside = area.marginsRemoved(margins).size();
    // Kept at least 1 by 1, so the size is never empty, even when the margins take up the whole
    // area.
    return QSize(std::max(inside.width(), 1), std::max(inside.height(), 1));
}

} // namespace WindowPlacement
