#pragma once

#include <functional>
#include <vector>

// How the Bluetooth card's one row of devices fits its width. Every shown
// device keeps its symbol and its level whole; names give way first (cut
// with an ellipsis, then left out from the last device backwards), and the
// devices that still do not fit are left out from the end and summed up in a
// "+N" at the row's end, so none is dropped in silence.
//
//     BluetoothRowLayout::Metrics metrics { 12, 4, [&](int n) { return widthOf("+" + n); } };
//     const auto layout = BluetoothRowLayout::compute(pieces, cardWidth, metrics);
//     // layout.nameWidths[i]: 0 = no name for device i; layout.hidden: the N of "+N"
struct BluetoothRowLayout {
    // One device, in pixels.
    struct Piece {
        int fixed = 0; // the symbol and the level with the spacing between them
        int name = 0;  // the whole name on one line; 0 for none
        int minimumName = 0; // the narrowest cut of the name worth showing
    };
    struct Metrics {
        int itemSpacing = 12; // between two devices, and before the "+N"
        int nameSpacing = 4;  // on each side of a name that is shown
        std::function<int(int hidden)> moreWidth; // the width of "+N"
    };

    int shown = 0;               // the first `shown` devices are drawn
    std::vector<int> nameWidths; // per shown device: the width its name gets, 0 = left out
    int hidden = 0;              // the devices after them, summed up as "+N"; 0 = no "+N"
    int width = 0;               // of the whole row

    bool operator==(const BluetoothRowLayout&) const = default;

    static BluetoothRowLayout compute(const std::vector<Piece>& pieces, int available, const Metrics& metrics);
};
