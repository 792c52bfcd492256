#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

// The look of every segmented picker of the program: a track with the
// selected segment raised from it, plainly apart in light and in dark.
namespace SegmentedStyle {

struct Colors {
    QColor track;    // behind the segments that are not selected
    QColor selected; // the selected segment
    QColor border;   // around the picker's buttons
    QColor text;
};

Colors colors(bool dark);

// A style sheet for a row of checkable buttons whose "segment" property is
// "first", "middle" or "last".
QString styleSheet(bool dark);

// Makes the buttons (in their order on screen) the segments of the picker
// and keeps their look in step with the picker's appearance.
void apply(QWidget* picker, const QList<QAbstractButton*>& segments);

} // namespace SegmentedStyle
