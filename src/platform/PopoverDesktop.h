#pragma once

#include <QObject>
#include <QPoint>

class QWindow;

// What the popover needs of the desktop beyond its own windows: to hear of
// pointer presses anywhere on the display, including those on other
// programs' windows and on windows that take no focus, without taking them
// from the window that gets them; and to stay out of taskbars and pagers.
//
// Presses are watched only while asked for, so the watch costs nothing while
// the popover is closed. Main thread only.
class PopoverDesktop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PopoverDesktop() override = default;

    // Marks a top-level window, before each showing, as one that taskbars
    // and pagers leave out.
    virtual void keepOutOfTaskbars(QWindow& window) = 0;

    virtual void setWatchingPresses(bool watching) = 0;
    virtual bool isWatchingPresses() const = 0;

signals:
    // A left or right button went down at `globalPosition` (logical
    // coordinates). `onProgramWindow`: the press went to one of this
    // program's windows, which receives it through its own events too.
    void pointerPressed(QPoint globalPosition, bool onProgramWindow);
};
