#pragma once

#include "platform/PopoverDesktop.h"
#include "platform/linux/PopoverWindowWatch.h"

#include <QAbstractNativeEventFilter>

#include <memory>

struct xcb_connection_t;

// The popover's desktop on an X server. Presses are heard through XInput 2
// raw button events selected on the root window: the server copies them to
// this program without taking them from the window that gets them, under
// any window manager or none. They are selected only while watching, so a
// closed popover gets no events at all. Taskbars and pagers are asked to
// skip the window through _NET_WM_STATE.
//
// While watching, the popover's window is followed on the server: the window
// manager unmapping it (some managers withdraw a window when the user turns
// to another desktop), marking it iconic or hidden, or the user turning to
// another desktop, takes it away from the user.
class XcbPopoverDesktop final : public PopoverDesktop, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // None unless the application runs on an X server with XInput 2.1 or later.
    static std::unique_ptr<XcbPopoverDesktop> create();
    ~XcbPopoverDesktop() override;

    void prepareShowing(QWindow& window) override;
    void bringToUser(QWindow& window) override;
    void setWatching(bool watching) override;
    bool isWatching() const override { return m_watching; }

private:
    XcbPopoverDesktop(xcb_connection_t* connection, unsigned root, unsigned char inputOpcode);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void selectRawPresses(bool on);
    void reportPress();
    // A change on the server: what the window manager did with the window.
    void windowChanged(const void* event, uint8_t type);
    void report(bool takenAway);

    xcb_connection_t* m_connection;
    unsigned m_root;
    unsigned char m_inputOpcode;
    bool m_watching = false;
    // The window prepared last, and what became of it since.
    unsigned m_window = 0;
    PopoverWindowWatch m_watch;
    unsigned m_wmState = 0;
    unsigned m_netWmState = 0;
    unsigned m_hidden = 0;
    unsigned m_currentDesktop = 0;
    unsigned m_windowDesktop = 0;
};
