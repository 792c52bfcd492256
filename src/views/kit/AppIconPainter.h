#pragma once

#include <QColor>

class QPainter;

// The product icon: three bars on a rounded square with a spark in the
// corner, drawn 18 x 18 at the painter's origin. The menu-bar title and the
// About page share it; `track` is the colour of the bars' empty part.
class AppIconPainter {
public:
    static constexpr double size = 18;

    static void paint(QPainter& painter, const QColor& track);
};
