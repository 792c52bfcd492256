/*
 * Follows one showing of the popover. `prepared` resets the state, and every report goes through
 * `takeAway`, which answers true only for the first report in that showing that finds the window
 * away.
 */
#include "platform/linux/PopoverWindowWatch.h"

void PopoverWindowWatch::prepared(std::optional<uint32_t> desktop)
{
    m_mapped = false;
    m_takenAway = false;
    m_desktop = desktop;
}

void PopoverWindowWatch::mapped()
{
    m_mapped = true;
}

bool PopoverWindowWatch::unmapped()
{
    // An unmapping that comes before this showing's mapping does not count.
    return takeAway(m_mapped);
}

bool PopoverWindowWatch::minimised(bool iconicOrHidden)
{
    return takeAway(iconicOrHidden);
}

bool PopoverWindowWatch::desktopTurned(std::optional<uint32_t> desktop)
{
    return takeAway(desktop && desktop != m_desktop);
}

bool PopoverWindowWatch::takeAway(bool away)
{
    if (!away || m_takenAway)
        return false;
    m_takenAway = true;
    return true;
}
