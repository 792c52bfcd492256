#pragma once

// When the popover closes on its own: the rule behind every press and every
// change of the active window while it is shown, kept apart from the windows
// so that each case can be checked on its own.
//
// The popover stays open while the user works in it, in the menus and lists
// it opens, and in a window its content opens without closing it first (the
// settings, the insight window). It closes on a press anywhere else: on the
// desktop, on a panel, on another program's window (whether or not that
// window takes the focus), or on another of this program's windows. A press
// on the status item is left to the item, which toggles the popover.
namespace PopoverDismissal {

// Where a pointer button went down.
enum class PressPlace {
    popover,       // the popover or a menu or list it opened
    statusItem,    // the item the popover hangs from
    programWindow, // another window of this program
    elsewhere,     // the desktop, a panel, another program's window
};

// Where the keyboard focus went when the popover lost it.
enum class FocusTarget {
    popover,       // a menu or list the popover opened
    programWindow, // a window of this program, such as one the popover opened
    elsewhere,     // another program, or nothing
};

// A press while the popover is `shown`. `menuOpen`: one of this program's
// menus or drop-down lists is open; the press only closes that menu.
bool closesOnPress(bool shown, PressPlace place, bool menuOpen);

// The popover lost the focus. `pressOnStatusItem`: a pointer button is held
// down on the status item, which toggles the popover itself.
bool closesOnFocusLoss(bool shown, FocusTarget target, bool pressOnStatusItem);

} // namespace PopoverDismissal
