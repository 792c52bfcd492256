#pragma once

#include <cstdint>

// The start of an XInput 2 event as the server sends it (a generic event of
// the XInput extension): the same for device events and raw events, as far
// as their time and detail (the button or key).
struct XInputEventStart {
    uint8_t responseType;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t eventType;
    uint16_t deviceId;
    uint32_t time;
    uint32_t detail;
};
