#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// Where a window's frame goes on an area of the screen. Every function keeps
// the frame whole on the area: a frame larger than the area is shrunk to it.
// An empty area leaves the frame as it is.
namespace WindowPlacement {

// `frame` moved by the least amount that brings it onto `area`, then shrunk
// to the area where it is still larger.
QRect fitted(const QRect& frame, const QRect& area);

// A frame of `size`, shrunk to the area where it is larger, centred on `area`.
QRect centred(const QSize& size, const QRect& area);

// The window geometry (inside its decorations `margins`) whose frame is
// `frame` fitted to `area`.
QRect fittedGeometry(const QRect& geometry, const QMargins& margins, const QRect& area);

// The largest window size (inside `margins`) whose frame fits on `area`.
QSize room(const QRect& area, const QMargins& margins);

} // namespace WindowPlacement
