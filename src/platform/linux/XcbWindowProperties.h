#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

// Reading and writing window properties on the X server, shared by the
// status item's and the popover's desktops.
namespace XcbWindowProperties {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The atom of a name, or XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// Every 32-bit value of the property a request asked for (up to its length);
// none when the window has no such property.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_get_property_cookie_t cookie);
// The same for up to 4096 values of a window's property of the given type.
std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type);

// Adds the named `_NET_WM_STATE` states to a window that is not mapped yet
// (the window manager reads them when it maps it), keeping those it has.
void addStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> names);

} // namespace XcbWindowProperties
