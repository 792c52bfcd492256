#include "platform/linux/XcbKeyboardState.h"

#include "platform/linux/XcbWindowProperties.h"

namespace XcbKeyboardState {

QSet<quint32> keysDown()
{
    QSet<quint32> down;
    xcb_connection_t* c = XcbWindowProperties::applicationConnection();
    if (!c)
        return down;
    const XcbWindowProperties::Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keymap)
        return down;
    // One bit per key code, the lowest bit of the first byte for code 0.
    for (quint32 byte = 0; byte < sizeof keymap->keys; ++byte)
        for (quint32 bit = 0; bit < 8; ++bit)
            if (keymap->keys[byte] & (1u << bit))
                down.insert(byte * 8 + bit);
    return down;
}

} // namespace XcbKeyboardState
