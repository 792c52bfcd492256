#pragma once

#include <xcb/xcb.h>

#include <cstdint>

class QWindow;

// Bringing one of the program's windows to the user on an X server. A window
// asked for again may lie on another desktop, minimised or under others: the
// window manager is asked to move it to the desktop the user is on, then to
// activate it, both as the user's own request (managers that prevent focus
// stealing refuse a program's), with the server time of the user's last key
// or button event in the program. Nothing happens on other platforms.
// Main thread only.
namespace XcbWindowActivation {

// Starts following the time of the user's key and button events. Called
// once at start, before the user can ask for anything; later calls do nothing.
void followUserTime();
// The server time of the last key or button event the program received; 0
// (the server's "now") before the first.
uint32_t userTime();

// Brings a shown window to the user.
void bringToUser(QWindow& window);
// The same on a given connection: the requests a window manager receives for
// `window` when the user's action happened at `time`.
void bringToUser(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t time);

} // namespace XcbWindowActivation
