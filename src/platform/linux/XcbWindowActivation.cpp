/*
 * Keeps the server time of the user's latest input to the program and uses it to bring a window
 * forward. followUserTime installs a single UserTimeFilter, kept for the process's life, that
 * records the time of key and button events, core or XInput 2; userTime reads that time back.
 * bringToUser first asks the window manager to move the window to the current desktop when it sits
 * on another single desktop. It then asks for activation with that time, with both requests marked
 * as coming from the user.
 */
#include "platform/linux/XcbWindowActivation.h"

#include "platform/linux/XInputEvent.h"
#include "platform/linux/XcbWindowProperties.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstring>

namespace XcbWindowActivation {

namespace {

// XInput 2 device events, as far as their time goes: the pointer's buttons
// come this way when the server has XInput 2.
constexpr uint16_t kXIKeyPress = 2;
// Only these XInput 2 types update the time, so pointer motion and other device events never count
// as user input.
constexpr uint16_t kXIKeyRelease = 3;
constexpr uint16_t kXIButtonPress = 4;
constexpr uint16_t kXIButtonRelease = 5;
constexpr uint16_t kXITouchBegin = 18;

class UserTimeFilter final : public QAbstractNativeEventFilter {
public:
    explicit UserTimeFilter(uint8_t inputOpcode)
        : m_inputOpcode(inputOpcode)
    {
    }

    // Returns false for every event, so Qt still handles everything and the filter only reads
    // times. An input opcode of 0 is what followUserTime passes without XInput, and then generic
    // events are ignored.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            m_time = static_cast<const xcb_key_press_event_t*>(message)->time;
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            m_time = static_cast<const xcb_button_press_event_t*>(message)->time;
            break;
        case XCB_GE_GENERIC: {
            const auto* device = static_cast<const XInputEventStart*>(message);
            if (m_inputOpcode != 0 && device->extension == m_inputOpcode
                && (device->eventType == kXIKeyPress || device->eventType == kXIKeyRelease
                    || device->eventType == kXIButtonPress || device->eventType == kXIButtonRelease
                    || device->eventType == kXITouchBegin))
                m_time = device->time;
            break;
        }
        default:
            break;
        }
        return false;
    }

    uint32_t time() const { return m_time; }

private:
    uint8_t m_inputOpcode;
    // Starts at XCB_CURRENT_TIME, the value userTime reports before any input.
    uint32_t m_time = XCB_CURRENT_TIME;
};

// The one filter, null until followUserTime creates it; a function-local static shared by
// followUserTime and userTime.
UserTimeFilter*& filter()
{
    static UserTimeFilter* instance = nullptr;
    return instance;
}

} // namespace

// Returns without a connection or when the filter already exists, so only the first call installs
// it. The extension is queried by name to learn the opcode that marks XInput 2 events.
void followUserTime()
{
    xcb_connection_t* c = XcbWindowProperties::applicationConnection();
    if (!c || filter())
        return;
    constexpr const char* kInput = "XInputExtension";
    const XcbWindowProperties::Reply<xcb_query_extension_reply_t> input(xcb_query_extension_reply(
        c, xcb_query_extension(c, uint16_t(std::strlen(kInput)), kInput), nullptr));
    // Kept for the process's life: the application holds a pointer to it.
    filter() = new UserTimeFilter(input && input->present ? input->major_opcode : 0);
    QCoreApplication::instance()->installNativeEventFilter(filter());
}

uint32_t userTime()
{
    return filter() ? filter()->time() : uint32_t(XCB_CURRENT_TIME);
}

// Example: if the user is on desktop 2 and the window on desktop 0, a desktop request for 2 goes
// out before the activation. A window on every desktop, or one whose desktop or the current one is
// unknown, gets only the activation.
void bringToUser(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, uint32_t time)
{
    using namespace XcbWindowProperties;
    // A window the manager keeps on one desktop goes to the user's; one it
    // does not manage yet is placed on the user's desktop when mapped.
    const std::optional<uint32_t> current = currentDesktop(connection, root);
    const std::optional<uint32_t> on = windowDesktop(connection, window);
    if (current && on && *on != kEveryDesktop && *on != *current)
        requestDesktop(connection, root, window, *current, RequestSource::user);
    requestActivation(connection, root, window, time, RequestSource::user);
}

// Does nothing without an X connection or before the window has a native handle. Otherwise it uses
// the first screen's root and the last recorded user time.
void bringToUser(QWindow& window)
{
    xcb_connection_t* c = XcbWindowProperties::applicationConnection();
    if (!c || !window.handle())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    bringToUser(c, screen->root, xcb_window_t(window.winId()), userTime());
}

} // namespace XcbWindowActivation
