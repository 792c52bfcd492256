/*
 * Tests QtPlatformChoice. choose looks at QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY and returns
 * "xcb;wayland" only when no platform is chosen and both displays are set; otherwise it returns
 * nothing. applyToEnvironment makes the same decision on the process environment and reports
 * whether it set anything. reliesOnX11Alone tells whether Qt will be limited to xcb.
 */
#include "platform/linux/QtPlatformChoice.h"

#include <gtest/gtest.h>

TEST(QtPlatformChoice, X11OnlyWhenTheSessionHasBothAndTheUserChoseNothing)
{
    // Each case gives the three variables, with an empty string as unset, and the value choose
    // should return.
    const struct {
        const char* qpaPlatform;
        const char* waylandDisplay;
        const char* display;
        std::optional<QByteArray> chosen;
    } cases[] = {
        { "", "wayland-0", ":0", QByteArray("xcb;wayland") }, // Wayland with XWayland
        { "", "wayland-0", "", std::nullopt },                // Wayland only: as Wayland allows
        { "", "", ":0", std::nullopt },                       // an X11 session: Qt picks xcb itself
        { "", "", "", std::nullopt },                         // no display: Qt's own choice
        { "wayland", "wayland-0", ":0", std::nullopt },       // the user's choice stands
        { "offscreen", "wayland-0", ":0", std::nullopt },
        { "xcb", "", ":0", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPlatformChoice::choose(c.qpaPlatform, c.waylandDisplay, c.display), c.chosen)
            << "QT_QPA_PLATFORM=" << c.qpaPlatform << " WAYLAND_DISPLAY=" << c.waylandDisplay
            << " DISPLAY=" << c.display;
}

TEST(QtPlatformChoice, SetsTheEnvironmentOnlyWhenDue)
{
    // qgetenv gives a null QByteArray for an unset variable, and qputenv of that sets an empty
    // value. The two display variables are therefore unset again afterwards when they were unset
    // at the start.
    const QByteArray saved[] = { qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY") };
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    qputenv("DISPLAY", ":1");
    // No platform is set and both displays are present, so the call sets the variable and returns
    // true.
    EXPECT_TRUE(QtPlatformChoice::applyToEnvironment());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "xcb;wayland");
    // Now a platform is set: nothing more to choose.
    EXPECT_FALSE(QtPlatformChoice::applyToEnvironment());

    qputenv("QT_QPA_PLATFORM", saved[0]);
    qputenv("WAYLAND_DISPLAY", saved[1]);
    qputenv("DISPLAY", saved[2]);
    if (saved[1].isNull())
        qunsetenv("WAYLAND_DISPLAY");
    if (saved[2].isNull())
        qunsetenv("DISPLAY");
}

TEST(QtPlatformChoice, X11AloneWhenChosenOrWhenNoWaylandIsThere)
{
    // A platform name counts as xcb only as exactly "xcb" or with options after a colon. "xcbx"
    // does not count, and a list containing wayland keeps Wayland available.
    const struct {
        const char* qpaPlatform;
        const char* waylandDisplay;
        bool alone;
    } cases[] = {
        { "", "", true },                   // Qt's default platform is X11
        { "xcb", "", true },
        { "xcb", "wayland-0", true },       // chosen, whatever else is there
        { "xcb:nograb", "", true },         // with options
        { "", "wayland-0", false },         // Wayland remains
        { "xcb;wayland", "wayland-0", false },
        { "offscreen", "", false },
        { "wayland", "", false },
        { "xcbx", "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtPlatformChoice::reliesOnX11Alone(c.qpaPlatform, c.waylandDisplay), c.alone)
            << "QT_QPA_PLATFORM=" << c.qpaPlatform << " WAYLAND_DISPLAY=" << c.waylandDisplay;
    // An empty display name is reported as no answering X server.
    EXPECT_FALSE(QtPlatformChoice::xServerAnswers(""));
}
