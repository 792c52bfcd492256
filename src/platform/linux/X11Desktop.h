#pragma once

#include "platform/linux/StatusItemPlacement.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>
#include <set>
#include <vector>

struct xcb_connection_t;

// What the status item needs from the X server besides its window: the
// struts the other windows declare (and word when they change), its own
// reservation, and, with no window manager, a watch that lifts it back up
// when another window is mapped or raised over it. Exists only on Qt's xcb platform.
class X11Desktop final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // None unless the application runs on an X server.
    static std::unique_ptr<X11Desktop> forWindow(QWindow* window);
    ~X11Desktop() override;

    QSize rootSize() const;
    // The struts of every window but the item's own: the window manager's
    // client list, or the root window's children when no manager keeps one.
    // Panels among them are watched for later changes of their struts.
    std::vector<StatusItemPlacement::Strut> otherStruts();
    // Sets, or with none removes, the item's `_NET_WM_STRUT_PARTIAL` and
    // `_NET_WM_STRUT`. Setting the same strip again sends nothing.
    void reserve(const std::optional<StatusItemPlacement::Strut>& strut);

    // Whether a compositing manager runs (it owns `_NET_WM_CM_S0`): without
    // one, the transparent parts of a window show black.
    bool compositorRuns() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Puts the window on every desktop (`_NET_WM_DESKTOP` 0xFFFFFFFF) and
    // out of taskbars and pagers, keeping the states it already has. Before
    // the window is mapped the properties are what the window manager reads;
    // once it is mapped, the running manager is asked instead.
    static void keepOnEveryDesktop(xcb_connection_t* connection, quint32 window, quint32 root, bool mapped);

signals:
    // A window came or went, or a panel's strut changed.
    void strutsChanged();

private:
    X11Desktop(QWindow* window, xcb_connection_t* connection, quint32 root);
    bool managerRuns() const;
    void watchStacking();
    void liftSoon();

    QPointer<QWindow> m_window;
    xcb_connection_t* m_connection;
    quint32 m_root;
    quint32 m_own = 0;
    quint32 m_clientList = 0;
    quint32 m_strut = 0;
    quint32 m_strutPartial = 0;
    quint32 m_windowType = 0;
    quint32 m_dockType = 0;
    quint32 m_managerCheck = 0;
    quint32 m_compositor = 0;
    std::set<quint32> m_watched;
    std::optional<std::optional<StatusItemPlacement::Strut>> m_reserved;
    bool m_unmanaged = false; // no window manager keeps the item on top
    QElapsedTimer m_lastLift;
    QTimer m_liftLater;
};
