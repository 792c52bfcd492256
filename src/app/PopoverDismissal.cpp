#include "app/PopoverDismissal.h"

namespace PopoverDismissal {

bool closesOnPress(bool shown, PressPlace place, bool menuOpen)
{
    if (!shown || menuOpen)
        return false;
    switch (place) {
    case PressPlace::popover:
    case PressPlace::statusItem: return false;
    case PressPlace::programWindow:
    case PressPlace::elsewhere: return true;
    }
    return false;
}

bool closesOnFocusLoss(bool shown, FocusTarget target, bool pressOnStatusItem)
{
    if (!shown || pressOnStatusItem)
        return false;
    // The focus moves to another window of this program when the popover's
    // content opens one without closing the popover (a press on such a
    // window is a press like any other, and closes it).
    return target == FocusTarget::elsewhere;
}

} // namespace PopoverDismissal
