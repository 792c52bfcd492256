/*
 * Keeps a status item's window placed well on an X11 desktop through raw XCB requests on the
 * application's connection. It interns the needed atoms once, pins its own window to every
 * desktop, reads the struts of the other windows so that placement can avoid panels, and publishes
 * its own reserved strut. As a native event filter, it emits strutsChanged on relevant property
 * changes and asks the manager again for every desktop each time the window is mapped. Where no
 * window manager runs, it raises the window again, at most once a second, when another top-level
 * window is mapped or reconfigured. The filter never consumes an event.
 */
#include "platform/linux/X11Desktop.h"

#include "platform/linux/XcbWindowProperties.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>

namespace {

// How soon the item may lift itself again after it last did.
constexpr int kLiftIntervalMs = 1000;

using XcbWindowProperties::internAtom;
using XcbWindowProperties::Reply;
using XcbWindowProperties::values32;

// Only sends the request. The reply is collected later through the cookie, which lets many
// requests share one round trip. count is in 32-bit units.
xcb_get_property_cookie_t askCardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       uint32_t count)
{
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, count);
}

// The reply's first `count` 32-bit values, when it holds as many.
std::optional<std::vector<uint32_t>> cardinals(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                               std::size_t count)
{
    std::vector<uint32_t> values = values32(connection, cookie);
    if (values.size() < count)
        return std::nullopt;
    values.resize(count);
    return values;
}

} // namespace

// Returns null when no XCB connection is available or the setup lists no screen. Only the first
// screen's root window is used.
std::unique_ptr<X11Desktop> X11Desktop::forWindow(QWindow* window)
{
    xcb_connection_t* connection = XcbWindowProperties::applicationConnection();
    if (!connection)
        return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(window, connection, screen->root));
}

// winId makes the native window exist, so m_own is valid from here on. The atoms are interned
// before watchStacking, because watchStacking reads the manager-check property through
// m_managerCheck.
X11Desktop::X11Desktop(QWindow* window, xcb_connection_t* connection, quint32 root)
    : m_window(window)
    , m_connection(connection)
    , m_root(root)
{
    m_own = quint32(window->winId());
    m_clientList = internAtom(connection, "_NET_CLIENT_LIST");
    m_strut = internAtom(connection, "_NET_WM_STRUT");
    m_strutPartial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    m_windowType = internAtom(connection, "_NET_WM_WINDOW_TYPE");
    m_dockType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    m_managerCheck = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    m_compositor = internAtom(connection, "_NET_WM_CM_S0");
    m_liftLater.setSingleShot(true);
    connect(&m_liftLater, &QTimer::timeout, this, &X11Desktop::liftSoon);
    watchStacking();
    // The only way into the program stays in sight on whatever desktop the
    // user turns to; a window manager would keep it on the first one.
    keepOnEveryDesktop(connection, m_own, root, false);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// Before the window is mapped, the properties are written directly, and the manager reads them
// when it maps the window. Once the window is mapped, the manager owns _NET_WM_DESKTOP, so a
// request is sent to it instead. When the atom cannot be had, nothing is done.
void X11Desktop::keepOnEveryDesktop(xcb_connection_t* connection, quint32 window, quint32 root, bool mapped)
{
    using XcbWindowProperties::kEveryDesktop;
    const xcb_atom_t desktop = internAtom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    if (mapped) {
        // The manager owns the property of a mapped window: ask it.
        XcbWindowProperties::requestDesktop(connection, root, window, kEveryDesktop,
                                            XcbWindowProperties::RequestSource::application);
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &kEveryDesktop);
    XcbWindowProperties::addStates(connection, window,
                                   { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" });
}

X11Desktop::~X11Desktop()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Costs a round trip of its own. Returns an empty QSize when the geometry cannot be read.
QSize X11Desktop::rootSize() const
{
    const xcb_get_geometry_cookie_t cookie = xcb_get_geometry(m_connection, m_root);
    const Reply<xcb_get_geometry_reply_t> reply(xcb_get_geometry_reply(m_connection, cookie, nullptr));
    return reply ? QSize(reply->width, reply->height) : QSize();
}

// The client list names the managed windows. A window counts when its _NET_WM_STRUT_PARTIAL holds
// all 12 values; failing that, it counts when its _NET_WM_STRUT holds 4. The partial form wins
// when both are set. The four plain values, in the order left, right, top, bottom, go to
// alongWholeEdges together with the root size.
std::vector<StatusItemPlacement::Strut> X11Desktop::otherStruts()
{
    std::vector<xcb_window_t> windows = values32(m_connection, m_root, m_clientList, XCB_ATOM_WINDOW);
    if (windows.empty()) {
        // No window manager: the root window's own children.
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    // The item's own window is removed, so its own reserved strut is never counted against it.
    std::erase(windows, xcb_window_t(m_own));

    // All requests first, then the replies: one round trip for the lot.
    struct Asked {
        xcb_window_t window;
        xcb_get_property_cookie_t partial;
        xcb_get_property_cookie_t plain;
        xcb_get_property_cookie_t type;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    for (xcb_window_t window : windows)
        asked.push_back({ window, askCardinals(m_connection, window, m_strutPartial, 12),
                          askCardinals(m_connection, window, m_strut, 4),
                          xcb_get_property(m_connection, 0, window, m_windowType, XCB_ATOM_ATOM, 0, 16) });
    // The root size is read once and serves every plain strut in the loop below.
    const QSize root = rootSize();
    std::vector<StatusItemPlacement::Strut> struts;
    for (const Asked& a : asked) {
        const auto partial = cardinals(m_connection, a.partial, 12);
        const auto plain = cardinals(m_connection, a.plain, 4);
        const std::vector<uint32_t> types = values32(m_connection, a.type);
        const bool dock = std::find(types.begin(), types.end(), m_dockType) != types.end();
        if (partial) {
            const std::vector<uint32_t>& v = *partial;
            struts.push_back({ int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5]), int(v[6]),
                               int(v[7]), int(v[8]), int(v[9]), int(v[10]), int(v[11]) });
        } else if (plain) {
            const std::vector<uint32_t>& v = *plain;
            struts.push_back(
                StatusItemPlacement::Strut::alongWholeEdges(int(v[0]), int(v[1]), int(v[2]), int(v[3]), root));
        }
        // Panels may change their strut later (a panel that grows, hides or
        // moves to another edge): their property changes are reported.
        if ((dock || partial || plain) && m_watched.insert(a.window).second) {
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(m_connection, a.window, XCB_CW_EVENT_MASK, &mask);
        }
    }
    // Windows that went are forgotten.
    for (auto it = m_watched.begin(); it != m_watched.end();)
        it = std::find(windows.begin(), windows.end(), *it) == windows.end() ? m_watched.erase(it) : std::next(it);
    // The flush sends the event-mask changes, which would otherwise wait in XCB's buffer.
    xcb_flush(m_connection);
    return struts;
}

// Once a value has been stored, a repeat of the same value, including a repeated none, sends
// nothing to the server.
void X11Desktop::reserve(const std::optional<StatusItemPlacement::Strut>& strut)
{
    if (m_reserved && *m_reserved == strut)
        return;
    m_reserved = strut;
    // None removes both properties, so no space stays reserved for the item.
    if (!strut) {
        xcb_delete_property(m_connection, m_own, m_strutPartial);
        xcb_delete_property(m_connection, m_own, m_strut);
    } else {
        const StatusItemPlacement::Strut& s = *strut;
        const std::array<uint32_t, 12> partial { uint32_t(s.left),        uint32_t(s.right),
                                                 uint32_t(s.top),         uint32_t(s.bottom),
                                                 uint32_t(s.leftStartY),  uint32_t(s.leftEndY),
                                                 uint32_t(s.rightStartY), uint32_t(s.rightEndY),
                                                 uint32_t(s.topStartX),   uint32_t(s.topEndX),
                                                 uint32_t(s.bottomStartX), uint32_t(s.bottomEndX) };
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_own, m_strutPartial, XCB_ATOM_CARDINAL, 32,
                            uint32_t(partial.size()), partial.data());
        // The plain property takes the first four values of the same array, which are the left,
        // right, top and bottom widths without their ranges.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_own, m_strut, XCB_ATOM_CARDINAL, 32, 4,
                            partial.data());
    }
    xcb_flush(m_connection);
}

// A manager is taken to run when the root's supporting-check property holds at least one 32-bit
// window id. The window it names is not checked any further.
bool X11Desktop::managerRuns() const
{
    const Reply<xcb_get_property_reply_t> check(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, m_managerCheck, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return check && check->format == 32 && xcb_get_property_value_length(check.get()) >= 4;
}

// Only screen 0's compositing selection is asked about. A compositor counts as running when that
// selection has an owner.
bool X11Desktop::compositorRuns() const
{
    if (m_compositor == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_compositor), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

// Setting an event mask replaces this client's selection on that window, so the new mask is the
// union with what is already selected. With a manager running, nothing is changed, and any
// substructure mask selected earlier stays in place.
void X11Desktop::watchStacking()
{
    // A window manager keeps a dock above ordinary windows; with none, any
    // window mapped or raised later lies on top of the item. The root
    // window's children are watched then, on top of what Qt asks for.
    m_unmanaged = !managerRuns();
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr));
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (m_unmanaged && mask != attributes->your_event_mask) {
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
}

// Within a second of the last raise, the request is deferred: the single-shot timer calls liftSoon
// again when the second is up. Example: a map 300 ms after a raise starts the timer for 700 ms,
// and further events in the meantime find the timer active and add nothing.
void X11Desktop::liftSoon()
{
    // Once a second at most: another window that keeps itself on top the
    // same way gets no endless exchange.
    if (!m_window || !m_window->isVisible())
        return;
    if (m_lastLift.isValid() && m_lastLift.elapsed() < kLiftIntervalMs) {
        if (!m_liftLater.isActive())
            m_liftLater.start(int(kLiftIntervalMs - m_lastLift.elapsed()));
        return;
    }
    m_lastLift.start();
    m_window->raise();
}

// The top bit of response_type marks events sent by another client. Masking that bit lets those
// events match as well.
bool X11Desktop::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // A window manager that starts or stops changes the root's supporting-check property, so
        // the watch on stacking is set up again.
        if (notify->window == m_root && notify->atom == m_managerCheck)
            watchStacking();
        // A changed client list can add or drop panels. A strut change counts only for windows
        // held in m_watched.
        if ((notify->window == m_root && notify->atom == m_clientList)
            || ((notify->atom == m_strutPartial || notify->atom == m_strut) && m_watched.count(notify->window)))
            emit strutsChanged();
        break;
    }
    case XCB_MAP_NOTIFY: {
        // Requiring notify->event to equal m_own keeps only the copy reported on the window
        // itself, so the same map seen through the root's substructure mask does not send a second
        // request.
        const auto* notify = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // Each time the item is shown again, a manager that put it on one
        // desktop only is asked once more.
        if (notify->window == m_own && notify->event == m_own && !m_unmanaged)
            keepOnEveryDesktop(m_connection, m_own, m_root, true);
        // Override-redirect windows, such as menus and tooltips, are left alone, so a popup does
        // not cause the item to be raised over it.
        if (m_unmanaged && notify->event == m_root && notify->window != m_own && !notify->override_redirect)
            liftSoon();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (m_unmanaged && notify->event == m_root && notify->window != m_own && !notify->override_redirect)
            liftSoon();
        break;
    }
    default:
        break;
    }
    return false;
}
