#pragma once

#include <QSet>

// The keyboard as the X server holds it, which may differ from what a window
// heard: a window that closed on a key press never hears its release, and a
// key the server holds down repeats to whichever window has the keyboard.
// Main thread only.
namespace XcbKeyboardState {

// The key codes of the keys the X server holds down now; none off X11.
QSet<quint32> keysDown();

} // namespace XcbKeyboardState
