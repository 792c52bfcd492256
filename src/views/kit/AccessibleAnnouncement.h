#pragma once

#include <QString>

class QWidget;

// Says a short text to assistive technologies at once, where the focus is
// not: a confirmation ("Copied"), a row the keyboard moved, an error that
// appeared beside the control in use. The focus stays where it is.
//
// Readers on Linux take neither a changed name nor a changed description of
// a Qt widget as something to say (Qt sends them without the new text), but
// they do speak a notification that appears. Each announcement is such a
// notification, made fresh for its text, in a status bar of the widget's
// window, so that readers say the text alone, without a role. Nothing is
// made or sent while no assistive technology is connected, nor for a hidden
// window. For a window that is not the active one (a dialog of it has just
// closed), it is told once the window is active again and readers have
// presented it, if what it tells of still shows then.
//
//     AccessibleAnnouncement::announce(button, QStringLiteral("Copied"));
namespace AccessibleAnnouncement {
void announce(QWidget* within, const QString& text);
}
