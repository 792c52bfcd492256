#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// Where the status item goes among the desktop's panels, and the strip it
// reserves, worked out from the struts the windows on the X server declare.
// Pure: every input is given, so each case can be tested without a display.
// All rectangles are in the root window's pixels.
namespace StatusItemPlacement {

// A window's reservation along the root window's edges, field for field as
// in `_NET_WM_STRUT_PARTIAL`: the thickness taken from each edge, then the
// first and last row (left, right) or column (top, bottom) it spans.
struct Strut {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;

    // A plain `_NET_WM_STRUT`: each thickness along the whole edge.
    static Strut alongWholeEdges(int left, int right, int top, int bottom, const QSize& root);
    bool operator==(const Strut&) const = default;
};

// The part of `screen` that the struts leave free. A strut counts for the
// screen only where its reserved strip reaches into the screen, so a panel
// on one screen leaves the others whole.
QRect workArea(const QRect& screen, const QSize& root, const std::vector<Strut>& struts);

// The item's rectangle: at the top right of the work area, `rightMargin`
// from its right edge.
QRect itemRect(const QRect& workArea, const QSize& size, int rightMargin);

// The strip the item reserves: from the root window's top edge down to the
// item's bottom, over the item's own columns. None when another screen lies
// above those columns: the strip would take a band out of that screen too.
std::optional<Strut> reservation(const QRect& item, const QList<QRect>& screens);

} // namespace StatusItemPlacement
