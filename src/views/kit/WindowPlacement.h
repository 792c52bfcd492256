#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window's frame goes on an area of the screen. Every function keeps
// the frame whole on the area: a frame larger than the area is shrunk to it.
// An empty area leaves the frame as it is.
namespace WindowPlacement {

// `frame` moved by the least amount that brings it onto `area`, then shrunk
// to the area where it is still larger.
QRect fitted(const QRect& frame, const QRect& area);

// A frame of `size`, shrunk to the area where it is larger, centred on `area`.
QRect centred(const QSize& size, const QRect& area);

// `frame` fitted to `area` and then, where it overlaps `obstacle`, moved by
// the least amount that takes it `gap` clear of it: to its left, right,
// above or below it, whole on the area. Where no place beside the obstacle
// holds the frame, it is shrunk to the roomiest place that holds a frame of
// size `least`; none when no place does.
std::optional<QRect> clearOf(const QRect& frame, const QSize& least, const QRect& obstacle, const QRect& area,
                             int gap);

// The window geometry (inside its decorations `margins`) whose frame is
// `frame` fitted to `area`.
QRect fittedGeometry(const QRect& geometry, const QMargins& margins, const QRect& area);

// The largest window size (inside `margins`) whose frame fits on `area`.
QSize room(const QRect& area, const QMargins& margins);

} // namespace WindowPlacement
