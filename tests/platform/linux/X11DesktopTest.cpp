#include "platform/linux/X11Desktop.h"
#include "platform/linux/XcbWindowActivation.h"
#include "platform/linux/XcbWindowProperties.h"

#include "support/PrivateDesktop.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A client of its own on a private X server, with no window manager.
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!desktop::havePrograms({ QStringLiteral("Xvfb") }))
            GTEST_SKIP() << "Xvfb is not installed";
        m_display = std::make_unique<desktop::VirtualDisplay>();
        ASSERT_TRUE(m_display->isRunning());
        m_connection = xcb_connect(m_display->display().toLatin1().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_connection));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 100, 24, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_flush(m_connection);
    }

    void TearDown() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    xcb_atom_t atom(const char* name)
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<uint32_t> values(const char* property, xcb_atom_t type)
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_window, atom(property), type, 0, 64), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    void setCardinal(xcb_window_t window, const char* property, std::optional<uint32_t> value)
    {
        if (value)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32, 1,
                                &*value);
        else
            xcb_delete_property(m_connection, window, atom(property));
        xcb_flush(m_connection);
    }

    // This client plays the window manager: it takes the requests sent to the root.
    void playWindowManager()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    struct Request {
        xcb_atom_t type;
        uint32_t first;
        uint32_t second;
        bool operator==(const Request&) const = default;
    };

    // The requests about m_window that reached the window manager, in order.
    std::vector<Request> requests()
    {
        // A round trip: whatever was sent before is queued before its reply.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        std::vector<Request> received;
        while (Reply<xcb_generic_event_t> event { xcb_poll_for_event(m_connection) }) {
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (message->window == m_window && message->format == 32)
                received.push_back({ message->type, message->data.data32[0], message->data.data32[1] });
        }
        return received;
    }

    std::unique_ptr<desktop::VirtualDisplay> m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
};

} // namespace

// Before it is mapped, the window states that it belongs on every desktop
// and outside taskbars and pagers, and keeps the states it had (the item's
// "above"), each named once even when asked twice.
TEST_F(X11DesktopTest, AnUnmappedWindowStatesEveryDesktopAndKeepsItsOwnStates)
{
    const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 1,
                        &above);

    X11Desktop::keepOnEveryDesktop(m_connection, m_window, m_root, false);
    X11Desktop::keepOnEveryDesktop(m_connection, m_window, m_root, false);

    EXPECT_EQ(values("_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<uint32_t> { 0xFFFFFFFF });
    std::vector<uint32_t> states = values("_NET_WM_STATE", XCB_ATOM_ATOM);
    std::sort(states.begin(), states.end());
    std::vector<uint32_t> wanted { above, atom("_NET_WM_STATE_STICKY"), atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                   atom("_NET_WM_STATE_SKIP_PAGER") };
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(states, wanted);
}

// Once mapped, the window manager is asked through the root window, the way
// it listens for such requests, and the window's property is left to it.
TEST_F(X11DesktopTest, AMappedWindowAsksTheWindowManager)
{
    // This client plays the window manager: it takes the requests sent to the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);

    X11Desktop::keepOnEveryDesktop(m_connection, m_window, m_root, true);

    // A round trip: whatever the request caused is queued before its reply.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    bool asked = false;
    while (Reply<xcb_generic_event_t> event { xcb_poll_for_event(m_connection) }) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        EXPECT_EQ(message->window, m_window);
        EXPECT_EQ(message->type, atom("_NET_WM_DESKTOP"));
        EXPECT_EQ(message->format, 32);
        EXPECT_EQ(message->data.data32[0], 0xFFFFFFFFu);
        asked = true;
        break;
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(values("_NET_WM_DESKTOP", XCB_ATOM_CARDINAL).empty());
}

// A window asked for again goes to the desktop the user is on when the window
// manager keeps it on another one, and is then activated; both requests come
// from the user (source 2), the activation with the time of the user's action.
TEST_F(X11DesktopTest, AWindowAskedForComesToTheUsersDesktopThenIsActivatedAsTheUsersRequest)
{
    playWindowManager();
    constexpr uint32_t kUserSource = 2;
    constexpr uint32_t kTime = 123456;
    struct Case {
        std::string name;
        std::optional<uint32_t> windowOn;
        std::optional<uint32_t> userOn;
        bool moved;
    } cases[] = {
        { "left on another desktop", 0, 2, true },
        { "on the user's desktop", 2, 2, false },
        { "on every desktop", XcbWindowProperties::kEveryDesktop, 1, false },
        { "not managed yet", std::nullopt, 1, false },
        { "no numbered desktops", 0, std::nullopt, false },
    };
    for (const Case& c : cases) {
        setCardinal(m_window, "_NET_WM_DESKTOP", c.windowOn);
        setCardinal(m_root, "_NET_CURRENT_DESKTOP", c.userOn);
        XcbWindowActivation::bringToUser(m_connection, m_root, m_window, kTime);
        std::vector<Request> wanted;
        if (c.moved)
            wanted.push_back({ atom("_NET_WM_DESKTOP"), *c.userOn, kUserSource });
        wanted.push_back({ atom("_NET_ACTIVE_WINDOW"), kUserSource, kTime });
        EXPECT_EQ(requests(), wanted) << c.name;
        // The window manager moves it; the program leaves the property alone.
        EXPECT_EQ(values("_NET_WM_DESKTOP", XCB_ATOM_CARDINAL),
                  c.windowOn ? std::vector<uint32_t> { *c.windowOn } : std::vector<uint32_t> {})
            << c.name;
    }
}

// A window about to be shown again sheds the hidden state a window manager
// left on it, keeps its other states and takes the new ones once.
TEST_F(X11DesktopTest, StatesAreAddedAndTakenAwayKeepingTheOthers)
{
    const std::vector<uint32_t> before { atom("_NET_WM_STATE_HIDDEN"), atom("_NET_WM_STATE_ABOVE"),
                                         atom("_NET_WM_STATE_SKIP_PAGER") };
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(before.size()), before.data());
    XcbWindowProperties::changeStates(m_connection, m_window,
                                      { "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" },
                                      { "_NET_WM_STATE_HIDDEN" });
    EXPECT_EQ(values("_NET_WM_STATE", XCB_ATOM_ATOM),
              (std::vector<uint32_t> { atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_SKIP_PAGER"),
                                       atom("_NET_WM_STATE_SKIP_TASKBAR") }));
}
