/*
 * Decides from environment variables whether to ask Qt for X11 before Wayland, and probes an X
 * server through xcb. choose gives kXcbFirst only when no platform was set and both a Wayland and
 * an X display are named. applyToEnvironment writes that choice into QT_QPA_PLATFORM.
 */
#include "platform/linux/QtPlatformChoice.h"

#include <QtGlobal>

#include <xcb/xcb.h>

namespace QtPlatformChoice {

std::optional<QByteArray> choose(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                                 const QByteArray& display)
{
    if (!qpaPlatform.isEmpty())
        return std::nullopt;
    if (waylandDisplay.isEmpty() || display.isEmpty())
        return std::nullopt;
    return QByteArray(kXcbFirst);
}

bool applyToEnvironment()
{
    const std::optional<QByteArray> platform =
        choose(qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform)
        return false;
    qputenv("QT_QPA_PLATFORM", *platform);
    return true;
}

bool reliesOnX11Alone(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay)
{
    // A platform may carry options after a colon: "xcb:option".
    if (!qpaPlatform.isEmpty())
        return qpaPlatform == "xcb" || qpaPlatform.startsWith("xcb:");
    return waylandDisplay.isEmpty();
}

bool xServerAnswers(const QByteArray& display)
{
    if (display.isEmpty())
        return false;
    // xcb_connect hands back a connection object even when it fails, so the error is checked on it
    // and it is still disconnected.
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace QtPlatformChoice
