/*
 * Places the status item from the root size, the screens and the struts of other windows. workArea
 * narrows a screen by each strut strip that reaches into it. itemRect puts the item at the top
 * right of that area. reservation turns the item's rectangle into a top strut over its own
 * columns.
 */
#include "platform/linux/StatusItemPlacement.h"

#include <algorithm>

namespace StatusItemPlacement {

Strut Strut::alongWholeEdges(int left, int right, int top, int bottom, const QSize& root)
{
    Strut strut;
    strut.left = left;
    strut.right = right;
    strut.top = top;
    strut.bottom = bottom;
    // End rows and columns are inclusive, so a root 1080 high gives leftEndY 1079; every start
    // field stays 0.
    strut.leftEndY = strut.rightEndY = root.height() - 1;
    strut.topEndX = strut.bottomEndX = root.width() - 1;
    return strut;
}

QRect workArea(const QRect& screen, const QSize& root, const std::vector<Strut>& struts)
{
    int left = screen.left();
    int top = screen.top();
    int right = screen.right();
    int bottom = screen.bottom();
    // Each reserved strip, as a rectangle of the root window.
    const auto strip = [](int x, int y, int width, int height) { return QRect(x, y, width, height); };
    for (const Strut& s : struts) {
        // Thicknesses count from the root's edges, not the screen's: a 30-pixel top panel moves
        // top to 30, and with a root 1080 high a 40-pixel bottom panel moves bottom to 1039.
        if (s.top > 0 && strip(s.topStartX, 0, s.topEndX - s.topStartX + 1, s.top).intersects(screen))
            top = std::max(top, s.top);
        if (s.bottom > 0
            && strip(s.bottomStartX, root.height() - s.bottom, s.bottomEndX - s.bottomStartX + 1, s.bottom)
                   .intersects(screen))
            bottom = std::min(bottom, root.height() - s.bottom - 1);
        if (s.left > 0 && strip(0, s.leftStartY, s.left, s.leftEndY - s.leftStartY + 1).intersects(screen))
            left = std::max(left, s.left);
        if (s.right > 0
            && strip(root.width() - s.right, s.rightStartY, s.right, s.rightEndY - s.rightStartY + 1)
                   .intersects(screen))
            right = std::min(right, root.width() - s.right - 1);
    }
    // A reservation that would leave nothing of the screen is ignored.
    if (right < left || bottom < top)
        return screen;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect itemRect(const QRect& workArea, const QSize& size, int rightMargin)
{
    // Example: work area at x 0 and 1920 wide, item 100 wide, margin 8 gives x 1812, at the work
    // area's top row.
    return QRect(workArea.x() + workArea.width() - rightMargin - size.width(), workArea.y(), size.width(),
                 size.height());
}

std::optional<Strut> reservation(const QRect& item, const QList<QRect>& screens)
{
    if (item.isEmpty())
        return std::nullopt;
    // The item's columns from the root's top edge down to its top; a screen holding the item's
    // top-left corner is its own and is not counted.
    const QRect above(item.left(), 0, item.width(), std::max(0, item.top()));
    for (const QRect& screen : screens)
        if (!screen.contains(item.topLeft()) && screen.intersects(above))
            return std::nullopt;
    Strut strut;
    // Thickness runs from the root's top to the item's bottom: an item at y 30 and 24 high
    // reserves 54 rows.
    strut.top = item.y() + item.height();
    strut.topStartX = item.left();
    strut.topEndX = item.right();
    return strut;
}

} // namespace StatusItemPlacement
