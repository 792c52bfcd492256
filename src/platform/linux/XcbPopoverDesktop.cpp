/*
 * Watches for primary and secondary button presses anywhere on the X display, and for what the
 * window manager does to the popover's window. create checks for XInput 2.1 and builds the object.
 * setWatching installs the native event filter and selects raw button presses on the root window,
 * and turning it off undoes both. The filter turns each wanted raw press into a pointer query down
 * the window tree and a pointerPressed signal. It hands core events to windowChanged, which feeds
 * map, unmap, state and desktop changes into the PopoverWindowWatch and emits windowTakenAway when
 * the watch's answer says so. prepareShowing must run for a window before its changes are
 * followed.
 */
#include "platform/linux/XcbPopoverDesktop.h"

#include "platform/linux/XInputEvent.h"
#include "platform/linux/XcbWindowActivation.h"
#include "platform/linux/XcbWindowProperties.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// XInput 2 protocol, as far as this watch needs it: two requests and one event.
xcb_extension_t xinputExtension = { "XInputExtension", 0 };
// Minor opcodes of the two requests, the device id that selects for all master devices at once,
// and the raw press event type, which is also its bit in the event mask.
constexpr uint8_t kXISelectEvents = 46;
constexpr uint8_t kXIQueryVersion = 47;
constexpr uint16_t kXIAllMasterDevices = 1;
constexpr uint16_t kXIRawButtonPress = 15;

struct XIQueryVersionRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint16_t majorVersion;
    uint16_t minorVersion;
};

// Matches the 32-byte reply block, so the buffer xcb_wait_for_reply returns can be read through it
// directly.
struct XIQueryVersionReply {
    uint8_t responseType;
    uint8_t pad0;
    uint16_t sequence;
    uint32_t length;
    uint16_t majorVersion;
    uint16_t minorVersion;
    uint8_t pad1[20];
};

// With one mask of one 4-byte word the whole request is 20 bytes, five 4-byte units.
struct XISelectEventsRequest {
    uint8_t majorOpcode;
    uint8_t minorOpcode;
    uint16_t length;
    uint32_t window;
    uint16_t maskCount;
    uint16_t pad0;
    // One mask.
    uint16_t deviceId;
    uint16_t maskLength; // in 4-byte units
    uint32_t mask;
};

// libxcb writes the major opcode, minor opcode and length into the first part itself, and needs
// the two iovec slots before the vector it is handed for its own use. That is why the request goes
// into parts[2] and the vector starts there; the empty parts[3] completes the count of 2 given in
// xcb_protocol_request_t. isVoid tells libxcb whether a reply follows.
template <typename Request>
unsigned sendRequest(xcb_connection_t* connection, Request& request, uint8_t opcode, bool isVoid)
{
    // Requests are measured in 4-byte units, so a size off that grid could not be stated as a
    // length.
    static_assert(sizeof(Request) % 4 == 0);
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof(Request);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_protocol_request_t protocol = { 2, &xinputExtension, opcode, uint8_t(isVoid ? 1 : 0) };
    // Checked: an error comes back to the caller, never into the event queue.
    return xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &protocol);
}

// Announces XInput 2.2 to the server; raw events reach the root window
// whatever grabs are active from 2.1 on.
bool announceXInput(xcb_connection_t* connection)
{
    // Asks for 2.2 and accepts any answer from 2.1 on: a reply of 2.0 returns false, while 2.1 or
    // 3.0 return true.
    XIQueryVersionRequest request {};
    request.majorVersion = 2;
    request.minorVersion = 2;
    const unsigned sequence = sendRequest(connection, request, kXIQueryVersion, false);
    xcb_generic_error_t* error = nullptr;
    auto* reply = static_cast<XIQueryVersionReply*>(xcb_wait_for_reply(connection, sequence, &error));
    // Any error is freed unread, and freeing a null pointer does nothing; only a missing reply
    // decides failure.
    std::free(error);
    if (!reply)
        return false;
    const bool enough = reply->majorVersion > 2 || (reply->majorVersion == 2 && reply->minorVersion >= 1);
    std::free(reply);
    return enough;
}

// X coordinates are device pixels; the program's are logical ones.
QPoint logicalPosition(int x, int y)
{
    // Each screen's native rectangle starts at its logical top left and has its size scaled by the
    // ratio. Example: a screen at (1920, 0), 1280x720 at ratio 2, covers 2560x1440 native pixels
    // from there; native (2560, 100) becomes 1920 + floor(640 / 2) = 2240 and floor(100 / 2) = 50.
    const QPoint native(x, y);
    for (QScreen* screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QPoint origin = screen->geometry().topLeft();
        const QSize nativeSize = (QSizeF(screen->geometry().size()) * ratio).toSize();
        if (QRect(origin, nativeSize).contains(native))
            return origin + QPoint(int(std::floor((x - origin.x()) / ratio)), int(std::floor((y - origin.y()) / ratio)));
    }
    // A point outside every screen's native rectangle comes back unconverted.
    return native;
}

} // namespace

// Returns null without an X connection or the XInput extension, when the server answers below 2.1,
// or without a screen. The root is that of the setup's first screen.
std::unique_ptr<XcbPopoverDesktop> XcbPopoverDesktop::create()
{
    xcb_connection_t* connection = XcbWindowProperties::applicationConnection();
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xinputExtension);
    if (!extension || !extension->present || !announceXInput(connection))
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::unique_ptr<XcbPopoverDesktop>(
        new XcbPopoverDesktop(connection, screen->root, extension->major_opcode));
}

// The atoms are interned once so that property events can be compared by number.
XcbPopoverDesktop::XcbPopoverDesktop(xcb_connection_t* connection, unsigned root, unsigned char inputOpcode)
    : m_connection(connection)
    , m_root(root)
    , m_inputOpcode(inputOpcode)
{
    using XcbWindowProperties::internAtom;
    m_wmState = internAtom(connection, "WM_STATE");
    m_netWmState = internAtom(connection, "_NET_WM_STATE");
    m_hidden = internAtom(connection, "_NET_WM_STATE_HIDDEN");
    m_currentDesktop = internAtom(connection, "_NET_CURRENT_DESKTOP");
    m_windowDesktop = internAtom(connection, "_NET_WM_DESKTOP");
}

XcbPopoverDesktop::~XcbPopoverDesktop()
{
    setWatching(false);
}

// A call with the current value does nothing, so the filter is installed and the selection sent
// once per actual change. Removal checks that the application still exists because the destructor
// also calls this.
void XcbPopoverDesktop::setWatching(bool watching)
{
    if (watching == m_watching)
        return;
    m_watching = watching;
    if (watching)
        QCoreApplication::instance()->installNativeEventFilter(this);
    else if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    selectRawPresses(watching);
}

// Sent with an empty mask, it withdraws the selection, so no raw presses arrive while not
// watching. The checked reply is discarded so that a possible error is dropped rather than kept,
// and the flush sends the request at once.
void XcbPopoverDesktop::selectRawPresses(bool on)
{
    XISelectEventsRequest request {};
    request.window = m_root;
    request.maskCount = 1;
    request.deviceId = kXIAllMasterDevices;
    request.maskLength = 1;
    request.mask = on ? (1u << kXIRawButtonPress) : 0u;
    const unsigned sequence = sendRequest(m_connection, request, kXISelectEvents, true);
    xcb_discard_reply(m_connection, sequence);
    xcb_flush(m_connection);
}

// Core events go on to windowChanged and are still passed to Qt. Raw presses of this extension are
// consumed whatever their button, and any other generic event is left to Qt.
bool XcbPopoverDesktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_watching || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it off treats such events like
    // the server's own.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_GE_GENERIC) {
        windowChanged(message, type);
        return false;
    }
    const auto* raw = static_cast<const XInputEventStart*>(message);
    if (raw->extension != m_inputOpcode || raw->eventType != kXIRawButtonPress)
        return false;
    // Buttons 1 and 3 before the user's mapping: the primary and the
    // secondary button for either hand. The wheel's buttons are no press.
    if (raw->detail == 1 || raw->detail == 3)
        reportPress();
    return true;
}

void XcbPopoverDesktop::reportPress()
{
    // Raw events carry no position: ask where the pointer is, and follow
    // the window tree under it down to the deepest window, looking for one
    // of ours on the way (a window manager's frame lies around it).
    QSet<xcb_window_t> ours;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle())
            ours.insert(xcb_window_t(window->winId()));

    bool onProgramWindow = false;
    QPoint position;
    xcb_window_t window = m_root;
    // Each query names the child under the pointer, so the walk descends one level per round trip.
    // It stops at no child, at one of the program's windows, or after 16 levels. Only the first
    // query, on the root, sets the position, so a failed first query reports (0, 0). Example:
    // root, then a manager's frame, then the popover; the second query yields the popover and ends
    // the loop with onProgramWindow true.
    for (int depth = 0; window != XCB_WINDOW_NONE && depth < 16 && !onProgramWindow; ++depth) {
        xcb_query_pointer_reply_t* reply
            = xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr);
        if (!reply)
            break;
        if (window == m_root)
            position = logicalPosition(reply->root_x, reply->root_y);
        window = reply->child;
        std::free(reply);
        onProgramWindow = window != XCB_WINDOW_NONE && ours.contains(window);
    }
    emit pointerPressed(position, onProgramWindow);
}

void XcbPopoverDesktop::windowChanged(const void* event, uint8_t type)
{
    // Nothing is followed before prepareShowing names a window, and once the watch counts it taken
    // away, later events are ignored.
    if (m_window == 0 || m_watch.isTakenAway())
        return;
    using XcbWindowProperties::value32;
    switch (type) {
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t*>(event)->window == m_window)
            m_watch.mapped();
        return;
    case XCB_UNMAP_NOTIFY: {
        const auto* notify = static_cast<const xcb_unmap_notify_event_t*>(event);
        // An unmap can reach a parent that selects its children's changes as well as the window
        // itself; requiring the event window to be the window counts only the copy delivered to
        // it.
        if (notify->window == m_window && notify->event == m_window)
            report(m_watch.unmapped());
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == m_window && notify->atom == m_wmState) {
            constexpr uint32_t kIconicState = 3;
            report(m_watch.minimised(value32(m_connection, m_window, m_wmState, m_wmState) == kIconicState));
        } else if (notify->window == m_window && notify->atom == m_netWmState) {
            const std::vector<uint32_t> states
                = XcbWindowProperties::values32(m_connection, m_window, m_netWmState, XCB_ATOM_ATOM);
            // _NET_WM_STATE holds a list of atoms, and the window counts as minimised whenever the
            // hidden atom is among them.
            report(m_watch.minimised(std::find(states.begin(), states.end(), m_hidden) != states.end()));
        } else if (notify->window == m_root && notify->atom == m_currentDesktop) {
            report(m_watch.desktopTurned(value32(m_connection, m_root, m_currentDesktop, XCB_ATOM_CARDINAL)));
        }
        return;
    }
    default:
        return;
    }
}

// Only an answer of taken away becomes a signal; other changes produce nothing.
void XcbPopoverDesktop::report(bool takenAway)
{
    if (takenAway)
        emit windowTakenAway();
}

void XcbPopoverDesktop::prepareShowing(QWindow& window)
{
    m_window = xcb_window_t(window.winId());
    // A window the manager last hid or minimised keeps that state in its
    // properties until it is mapped again: it would come back hidden.
    XcbWindowProperties::changeStates(m_connection, m_window,
                                      { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" },
                                      { "_NET_WM_STATE_HIDDEN" });
    // The current desktop is handed to the watch and written into the window's _NET_WM_DESKTOP.
    // With no desktop known, that property is deleted instead.
    const std::optional<uint32_t> desktop = XcbWindowProperties::currentDesktop(m_connection, m_root);
    m_watch.prepared(desktop);
    if (m_windowDesktop != XCB_ATOM_NONE) {
        if (desktop)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_windowDesktop, XCB_ATOM_CARDINAL,
                                32, 1, &*desktop);
        else
            xcb_delete_property(m_connection, m_window, m_windowDesktop);
    }
    // Sends the state and desktop changes now rather than with the connection's next flush.
    xcb_flush(m_connection);
}

// Uses the shared activation code: a move to the user's desktop if needed, then an activation
// request with the last user time.
void XcbPopoverDesktop::bringToUser(QWindow& window)
{
    XcbWindowActivation::bringToUser(window);
}
