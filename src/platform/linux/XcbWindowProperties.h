#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// Reading and writing window properties on the X server, shared by the
// status item's and the popover's desktops.
namespace XcbWindowProperties {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The program's own connection to the X server; none off X11.
xcb_connection_t* applicationConnection();

// The atom of a name, or XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// Every 32-bit value of the property a request asked for (up to its length);
// none when the window has no such property.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
// The same for up to 4096 values of a window's property of the given type.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type);

// The first 32-bit value of a window's property of the given type, when it has one.
std::optional<uint32_t> value32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type);

// Adds the named `_NET_WM_STATE` states to a window that is not mapped yet
// (the window manager reads them when it maps it), keeping those it has.
void addStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> names);
// The same, and takes the `removed` states away.
void changeStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> added,
                  std::initializer_list<const char*> removed);

// `_NET_WM_DESKTOP`'s value for a window on every desktop.
constexpr uint32_t kEveryDesktop = 0xFFFFFFFF;
// The desktop the user is on, when a window manager says (`_NET_CURRENT_DESKTOP`).
std::optional<uint32_t> currentDesktop(xcb_connection_t* connection, xcb_window_t root);
// The desktop a window is on (`_NET_WM_DESKTOP`; kEveryDesktop: all of them), when it has one.
std::optional<uint32_t> windowDesktop(xcb_connection_t* connection, xcb_window_t window);

// Who asks the window manager for a change: a program for itself, or the
// user through it (the user pressed, clicked or chose something that asks for
// this window), which window managers that prevent focus stealing honour.
enum class RequestSource : uint32_t { application = 1, user = 2 };

// Sends a request about a mapped window to the window manager, through the
// root window, the way it listens for them: the message's type and its five values.
void sendToManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, const char* type,
                   const std::array<uint32_t, 5>& data);
// Asks for a mapped window to go to `desktop` (kEveryDesktop: all of them).
void requestDesktop(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t desktop,
                    RequestSource source);
// Asks for a window to be shown (restored when minimised), raised and given
// the keyboard; `time` is the server time of the action that asked for it.
void requestActivation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t time,
                       RequestSource source);

} // namespace XcbWindowProperties
