#pragma once

#include "platform/PopoverDesktop.h"

#include <QAbstractNativeEventFilter>

#include <memory>

struct xcb_connection_t;

// The popover's desktop on an X server. Presses are heard through XInput 2
// raw button events selected on the root window: the server copies them to
// this program without taking them from the window that gets them, under
// any window manager or none. They are selected only while watching, so a
// closed popover gets no events at all. Taskbars and pagers are asked to
// skip the window through _NET_WM_STATE.
class XcbPopoverDesktop final : public PopoverDesktop, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // None unless the application runs on an X server with XInput 2.1 or later.
    static std::unique_ptr<XcbPopoverDesktop> create();
    ~XcbPopoverDesktop() override;

    void keepOutOfTaskbars(QWindow& window) override;
    void setWatchingPresses(bool watching) override;
    bool isWatchingPresses() const override { return m_watching; }

private:
    XcbPopoverDesktop(xcb_connection_t* connection, unsigned root, unsigned char inputOpcode);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void selectRawPresses(bool on);
    void reportPress();

    xcb_connection_t* m_connection;
    unsigned m_root;
    unsigned char m_inputOpcode;
    bool m_watching = false;
};
