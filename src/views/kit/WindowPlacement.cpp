/*
 * Rectangle arithmetic for placing window frames, with nothing kept between calls. fitted clamps a
 * frame onto an area, and the other functions build on it: centred centres a size, clearOf steps a
 * frame out of an obstacle's way, and fittedGeometry converts between a window's inner geometry
 * and its decorated frame.
 */
#include "views/kit/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

QRect fitted(const QRect& frame, const QRect& area)
{
    // An empty area or frame comes back unchanged, so a caller without screen geometry keeps what
    // it had.
    if (area.isEmpty() || frame.isEmpty())
        return frame;
    // Each side is capped only where it exceeds the area; a 900-high frame on a 768-high area
    // becomes 768 high.
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // Moved first: the frame keeps its size wherever the area has room for it.
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - width);
    // The upper clamp bound is the last origin that still fits the capped size. For a frame at x
    // 1800, width 400, on an area at 0, width 1920, x is clamped to [0, 1520] and becomes 1520.
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - height);
    return QRect(x, y, width, height);
}

QRect centred(const QSize& size, const QRect& area)
{
    if (area.isEmpty() || size.isEmpty())
        return QRect(QPoint(0, 0), size);
    // The size is capped before centring, so the centred frame starts within the area, and fitted
    // then keeps it there.
    QRect frame(QPoint(0, 0), size.boundedTo(area.size()));
    frame.moveCenter(area.center());
    return fitted(frame, area);
}

std::optional<QRect> clearOf(const QRect& frame, const QSize& least, const QRect& obstacle, const QRect& area,
                             int gap)
{
    // Fitting comes first, so the overlap test and every candidate place start from a frame
    // already on the area; with no overlap that frame is the answer.
    const QRect onArea = fitted(frame, area);
    if (area.isEmpty() || frame.isEmpty() || obstacle.isEmpty() || !onArea.intersects(obstacle))
        return onArea;
    // The obstacle is grown by gap on every side, so each place beside it stops gap pixels short;
    // the -1 and +1 below step off the grown rectangle's own edge pixels.
    const QRect keptOut = obstacle.adjusted(-gap, -gap, gap, gap);
    // The parts of the area beside the obstacle.
    const QRect places[] = {
        QRect(area.topLeft(), QPoint(keptOut.left() - 1, area.bottom())),
        QRect(QPoint(keptOut.right() + 1, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), keptOut.top() - 1)),
        QRect(QPoint(area.left(), keptOut.bottom() + 1), area.bottomRight()),
    };
    // Two choices are tracked. nearest is the place that holds the whole frame with the smallest
    // squared move. roomiest is the place at least `least` in size that keeps the largest share of
    // the frame's area.
    std::optional<QRect> nearest;
    qint64 nearestMove = 0;
    const QRect* roomiest = nullptr;
    qint64 roomiestShare = 0;
    for (const QRect& place : places) {
        if (place.isEmpty())
            continue;
        if (place.width() >= onArea.width() && place.height() >= onArea.height()) {
            const QRect moved = fitted(onArea, place);
            const QPoint by = moved.topLeft() - onArea.topLeft();
            // The squared length is computed in 64 bits so that large coordinates cannot overflow
            // int; a move of (-300, 0) scores 90000.
            const qint64 move = qint64(by.x()) * by.x() + qint64(by.y()) * by.y();
            // A strict less-than keeps the earlier place on a tie, in the order left, right,
            // above, below.
            if (!nearest || move < nearestMove) {
                nearest = moved;
                nearestMove = move;
            }
        }
        // A place's share is the frame's area with each side capped by the place's side; a
        // 200×1000 place and a 400×300 frame give 200×300 = 60000.
        const qint64 share
            = qint64(std::min(place.width(), onArea.width())) * std::min(place.height(), onArea.height());
        if (place.width() >= least.width() && place.height() >= least.height() && share > roomiestShare) {
            roomiest = &place;
            roomiestShare = share;
        }
    }
    if (nearest)
        return nearest;
    // Nowhere whole: shrunk rather than left over the obstacle.
    if (roomiest)
        return fitted(onArea, *roomiest);
    // No place beside the obstacle is even `least` in size.
    return std::nullopt;
}

QRect fittedGeometry(const QRect& geometry, const QMargins& margins, const QRect& area)
{
    if (area.isEmpty() || geometry.isEmpty())
        return geometry;
    // Margins are added to get the decorated frame, which is fitted and then has the margins
    // removed again, so the returned geometry's frame lies on the area.
    return fitted(geometry.marginsAdded(margins), area).marginsRemoved(margins);
}

QSize room(const QRect& area, const QMargins& margins)
{
    const QSize inside = area.marginsRemoved(margins).size();
    // Each side is clamped to at least 1, so margins wider than the area never yield an empty or
    // negative size.
    return QSize(std::max(inside.width(), 1), std::max(inside.height(), 1));
}

} // namespace WindowPlacement
