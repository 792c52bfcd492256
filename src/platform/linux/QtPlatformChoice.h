#pragma once

#include <QByteArray>

#include <optional>

// Which Qt platform the program asks for, decided before the application
// object exists. On a Wayland session that also offers X11 (XWayland) the
// status item and popover need X11: a Wayland client can neither place its
// own windows at the screen edge nor keep them above others. A platform the
// user chose (QT_QPA_PLATFORM) always stands.
namespace QtPlatformChoice {

// The platform list to ask for, or none to leave the choice to Qt. The
// arguments are the values of QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY
// (empty when unset).
std::optional<QByteArray> choose(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay,
                                 const QByteArray& display);

// Sets QT_QPA_PLATFORM when a choice is due; true when it did.
bool applyToEnvironment();

// True when X11 is the one platform Qt would load: the user chose "xcb", or
// chose nothing on a session without Wayland. Qt cannot go on without its X
// server then.
bool reliesOnX11Alone(const QByteArray& qpaPlatform, const QByteArray& waylandDisplay);

// Whether an X server answers at the display (as DISPLAY names it).
bool xServerAnswers(const QByteArray& display);

// X11 first; Wayland only should the X11 platform fail to load.
inline constexpr const char* kXcbFirst = "xcb;wayland";

} // namespace QtPlatformChoice
