#pragma once

#include <cstdint>
#include <optional>

// When the window manager has taken the shown popover away from the user, by
// what the X server reports about its window from one showing to the next.
// Some managers withdraw a window that is not on every desktop when the user
// turns to another one (unmapping it, or marking it iconic or hidden); others
// leave it where it is. Either way the user has turned elsewhere. Each
// report returns true once, for the first change that takes the window away.
class PopoverWindowWatch {
public:
    // A new showing, on the desktop the user is on (none without a window
    // manager that numbers desktops).
    void prepared(std::optional<uint32_t> desktop);
    // The server mapped the window.
    void mapped();
    // The server unmapped it: only after this showing's mapping, since the
    // popover's own closing stops the watch before its unmapping comes back.
    bool unmapped();
    // The window manager marked it iconic (`WM_STATE`) or hidden (`_NET_WM_STATE`).
    bool minimised(bool iconicOrHidden);
    // The user is now on `desktop`.
    bool desktopTurned(std::optional<uint32_t> desktop);

    bool isTakenAway() const { return m_takenAway; }

private:
    bool takeAway(bool away);

    bool m_mapped = false;
    bool m_takenAway = false;
    std::optional<uint32_t> m_desktop;
};
