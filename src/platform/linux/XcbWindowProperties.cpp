/*
 * Wraps the XCB calls used to read EWMH window properties and to ask the window manager for
 * changes. applicationConnection gives the connection the other functions take, and it is null
 * without a QGuiApplication or off X11. Reads go through internAtom and values32, and each reply
 * is freed through Reply. Writes either replace `_NET_WM_STATE` directly (changeStates, for a
 * window not yet mapped) or send a client message to the root window (sendToManager, for a mapped
 * one). Both flush at once, so the server gets the request without waiting for the next event loop
 * pass.
 */
#include "platform/linux/XcbWindowProperties.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace XcbWindowProperties {

xcb_connection_t* applicationConnection()
{
    // qGuiApp is null before the QGuiApplication exists, and any other platform plugin has no X
    // connection to give.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // only_if_exists is 0, so the server creates the atom when no client has made it yet. The
    // length is cast to the 16-bit protocol field.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    // With a null error pointer a failed request gives a null reply here, which becomes
    // XCB_ATOM_NONE. Reply frees the reply with free, as XCB requires.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_get_property_cookie_t cookie)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    // A missing property comes back with format 0, so this test also covers absence. 8- and 16-bit
    // properties are refused rather than misread as 32-bit.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so it is divided by 4: a 12-byte value gives 3 entries.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<uint32_t> values32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type)
{
    // Offset 0 and length 4096 ask for the first 4096 32-bit units with delete off, so a longer
    // property is cut there.
    return values32(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096));
}

std::optional<uint32_t> value32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    // An atom that failed to intern reaches here through currentDesktop and windowDesktop, and it
    // is caught before any request is sent.
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    const std::vector<uint32_t> values
        = values32(connection, xcb_get_property(connection, 0, window, property, type, 0, 1));
    if (values.empty())
        return std::nullopt;
    return values.front();
}

void addStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> names)
{
    changeStates(connection, window, names, {});
}

void changeStates(xcb_connection_t* connection, xcb_window_t window, std::initializer_list<const char*> added,
                  std::initializer_list<const char*> removed)
{
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE)
        return;
    // The current list is read and then written back whole with REPLACE, so states the window
    // already has are kept. A window with no state starts from an empty list.
    std::vector<xcb_atom_t> atoms = values32(connection, window, state, XCB_ATOM_ATOM);
    for (const char* name : removed)
        std::erase(atoms, internAtom(connection, name));
    for (const char* name : added) {
        const xcb_atom_t wanted = internAtom(connection, name);
        // Atoms already listed are skipped, so repeated calls do not duplicate a state: list {A}
        // with added {A, B} gives {A, B}.
        if (wanted != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
            atoms.push_back(wanted);
    }
    // The count is in 32-bit units because the format is 32.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.data());
    xcb_flush(connection);
}

std::optional<uint32_t> currentDesktop(xcb_connection_t* connection, xcb_window_t root)
{
    return value32(connection, root, internAtom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
}

std::optional<uint32_t> windowDesktop(xcb_connection_t* connection, xcb_window_t window)
{
    return value32(connection, window, internAtom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
}

void sendToManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, const char* type,
                   const std::array<uint32_t, 5>& data)
{
    const xcb_atom_t atom = internAtom(connection, type);
    if (atom == XCB_ATOM_NONE)
        return;
    // Zero-initialising leaves the sequence and any unused data words at zero, since the whole
    // 32-byte event is sent.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom;
    std::copy(data.begin(), data.end(), event.data.data32);
    // EWMH window managers select substructure redirect on the root window, so this mask reaches
    // them. Propagate is 0.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

void requestDesktop(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t desktop,
                    RequestSource source)
{
    // For this message data[0] is the desktop and data[1] the source.
    sendToManager(connection, root, window, "_NET_WM_DESKTOP", { desktop, uint32_t(source), 0, 0, 0 });
}

// `_NET_ACTIVE_WINDOW` puts the source in data[0] and the timestamp in data[1], the reverse of the
// desktop request's order of value then source.
void requestActivation(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t time,
                       RequestSource source)
{
    // No window of the program's counts as the active one: the request
    // stands on the user's action alone.
    sendToManager(connection, root, window, "_NET_ACTIVE_WINDOW", { uint32_t(source), time, 0, 0, 0 });
}

} // namespace XcbWindowProperties
