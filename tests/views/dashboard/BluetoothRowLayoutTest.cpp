// How the Bluetooth card's row fits its width: levels stay whole, names give
// way first, the rest is summed up as "+N".
#include "views/dashboard/BluetoothRowLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Piece = BluetoothRowLayout::Piece;

// A symbol and a level take 40 px, a cut name at least 20; "+N" is 10 px
// plus 6 per digit.
const BluetoothRowLayout::Metrics kMetrics { 12, 4, [](int hidden) { return 10 + 6 * int(std::to_string(hidden).size()); } };

// Makes one Piece per name width, in the order {first field, name, minimumName}. The first field
// defaults to 40 and the least cut name is 20.
std::vector<Piece> devices(std::vector<int> names, int fixed = 40)
{
    std::vector<Piece> pieces;
    for (int name : names)
        pieces.push_back({ fixed, name, 20 });
    return pieces;
}

// Prints a layout as text, for the failure messages below.
std::string describe(const BluetoothRowLayout& layout)
{
    std::string names;
    for (int w : layout.nameWidths)
        names += std::to_string(w) + " ";
    return "shown " + std::to_string(layout.shown) + ", names " + names + ", hidden " + std::to_string(layout.hidden)
        + ", width " + std::to_string(layout.width);
}

} // namespace

TEST(BluetoothRowLayoutTest, LevelsStayWholeNamesGiveWayThenDevicesAreSummedUp)
{
    // expected is {shown, nameWidths, hidden, width}. In the first case, 306 = 3×40 + (50 + 60 +
    // 40) + 2×12 + 3×4: the two kMetrics numbers are counted once per gap between devices and once
    // per name. The 132 case adds up the same way. For thirty-two devices, "+25" is 10 + 2×6 = 22
    // px, giving 7×40 + 6×12 + 12 + 22 = 386. Too narrow for any device leaves only "+2", 16 px
    // wide.
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        int available;
        BluetoothRowLayout expected;
    } cases[] = {
        { "three short names fit whole", devices({ 50, 60, 40 }), 400, { 3, { 50, 60, 40 }, 0, 306 } },
        { "a whole name where it is short, the long ones cut alike", devices({ 30, 200, 120 }), 312,
          { 3, { 30, 63, 63 }, 0, 312 } },
        { "names cut to their least before any device goes", devices({ 80, 80, 80, 80 }), 292,
          { 4, { 20, 20, 20, 20 }, 0, 292 } },
        { "the last names are left out when not even their least fits", devices({ 80, 80, 80, 80 }), 250,
          { 4, { 23, 23, 0, 0 }, 0, 250 } },
        { "a name shorter than the least cut needs only itself", devices({ 12, 80 }), 40 + 12 + 40 + 4 + 12 + 4 + 20,
          { 2, { 12, 20 }, 0, 132 } },
        { "eight devices: levels of seven, then +1", devices({ 60, 60, 60, 60, 60, 60, 60, 60 }), 400,
          { 7, { 0, 0, 0, 0, 0, 0, 0 }, 1, 380 } },
        { "thirty-two devices: none dropped in silence", devices(std::vector<int>(32, 60)), 400,
          { 7, { 0, 0, 0, 0, 0, 0, 0 }, 25, 386 } },
        { "too narrow for one device: only the sum", devices({ 60, 60 }), 30, { 0, {}, 2, 16 } },
        { "a device without a level or a name is its symbol", devices({ 0 }, 11), 100, { 1, { 0 }, 0, 11 } },
        { "nothing to show", {}, 400, { 0, {}, 0, 0 } },
    };
    for (const auto& c : cases) {
        const BluetoothRowLayout layout = BluetoothRowLayout::compute(c.pieces, c.available, kMetrics);
        EXPECT_EQ(layout, c.expected) << c.what << ": " << describe(layout);
        // Each device is either shown or counted in the "+N" sum; none goes missing.
        EXPECT_EQ(layout.shown + layout.hidden, int(c.pieces.size())) << c.what;
        // The width limit is checked only when some device is shown.
        if (layout.shown > 0) {
            EXPECT_LE(layout.width, c.available) << c.what;
        }
        for (std::size_t i = 0; i < layout.nameWidths.size(); ++i) {
            const int w = layout.nameWidths[i];
            // A name is never widened. It is either left out (0) or at least the smaller of its
            // full width and its least cut.
            EXPECT_LE(w, c.pieces[i].name) << c.what << " #" << i;
            EXPECT_TRUE(w == 0 || w >= std::min(c.pieces[i].name, c.pieces[i].minimumName)) << c.what << " #" << i;
        }
    }
}
