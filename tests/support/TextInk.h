#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <utility>

namespace testsupport {

// The first and last columns of `widget` drawn in a colour far from the
// background at its top-left corner: where its text's ink begins and ends
// ({-1, -1} without any).
inline std::pair<int, int> inkColumns(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 150) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

} // namespace testsupport
