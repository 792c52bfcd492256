#pragma once

#include <QObject>
#include <QPoint>

class QWindow;

// What the popover needs of the desktop beyond its own windows: to hear of
// pointer presses anywhere on the display, including those on other
// programs' windows and on windows that take no focus, without taking them
// from the window that gets them; to hear when the window manager takes the
// popover away from the user; to show it on the desktop the user is on, out
// of taskbars and pagers, and in front.
//
// The desktop is watched only while asked for (while the popover is shown),
// so the watch costs nothing while the popover is closed. Main thread only.
class PopoverDesktop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PopoverDesktop() override = default;

    // Before each showing of a top-level window: taskbars and pagers leave
    // it out, and it is mapped as a normal window (not minimised) on the
    // desktop the user is on. This window is the one watched.
    virtual void prepareShowing(QWindow& window) = 0;
    // After a showing: asks for the window to be raised and given the
    // keyboard, as the user's own request.
    virtual void bringToUser(QWindow& window) = 0;

    virtual void setWatching(bool watching) = 0;
    virtual bool isWatching() const = 0;

signals:
    // A left or right button went down at `globalPosition` (logical
    // coordinates). `onProgramWindow`: the press went to one of this
    // program's windows, which receives it through its own events too.
    void pointerPressed(QPoint globalPosition, bool onProgramWindow);
    // While watching, the window manager took the prepared window away from
    // the user: it unmapped or minimised it, or the user turned to another
    // desktop.
    void windowTakenAway();
};
