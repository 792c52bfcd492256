#include "views/dashboard/BluetoothRowLayout.h"

#include <algorithm>
#include <numeric>

namespace {

// The width of the first `shown` devices without their names, with the "+N"
// for the rest.
int bareWidth(const std::vector<BluetoothRowLayout::Piece>& pieces, int shown,
              const BluetoothRowLayout::Metrics& metrics)
{
    int width = 0;
    for (int i = 0; i < shown; ++i)
        width += pieces[std::size_t(i)].fixed + (i > 0 ? metrics.itemSpacing : 0);
    const int hidden = int(pieces.size()) - shown;
    if (hidden > 0)
        width += (shown > 0 ? metrics.itemSpacing : 0) + (metrics.moreWidth ? metrics.moreWidth(hidden) : 0);
    return width;
}

// Shares `budget` out: a want below the fair share is met whole, the others
// get an equal share of what is left.
std::vector<int> shareAmong(const std::vector<int>& wanted, int budget)
{
    std::vector<std::size_t> order(wanted.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    std::vector<int> given(wanted.size(), 0);
    int left = budget;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int share = left / int(order.size() - k);
        const int take = std::min(wanted[order[k]], share);
        given[order[k]] = take;
        left -= take;
    }
    return given;
}

} // namespace

BluetoothRowLayout BluetoothRowLayout::compute(const std::vector<Piece>& pieces, int available, const Metrics& metrics)
{
    BluetoothRowLayout layout;
    const int count = int(pieces.size());
    // As many devices as fit without names; with none fitting, the row is
    // only the "+N".
    int shown = count;
    while (shown > 0 && bareWidth(pieces, shown, metrics) > available)
        --shown;
    layout.shown = shown;
    layout.hidden = count - shown;
    layout.nameWidths.assign(std::size_t(shown), 0);
    const int bare = bareWidth(pieces, shown, metrics);

    // The names that get a place: from the first device on, while each can
    // have at least its narrowest cut.
    std::vector<int> named;
    for (int i = 0; i < shown; ++i)
        if (pieces[std::size_t(i)].name > 0)
            named.push_back(i);
    for (;;) {
        int least = 0;
        for (int i : named)
            least += metrics.nameSpacing + std::min(pieces[std::size_t(i)].name, pieces[std::size_t(i)].minimumName);
        if (bare + least <= available || named.empty())
            break;
        named.pop_back();
    }
    if (!named.empty()) {
        // Each name has its narrowest cut; what is left widens them fairly.
        std::vector<int> least;
        std::vector<int> more;
        int budget = available - bare - metrics.nameSpacing * int(named.size());
        for (int i : named) {
            const Piece& piece = pieces[std::size_t(i)];
            least.push_back(std::min(piece.name, piece.minimumName));
            more.push_back(piece.name - least.back());
            budget -= least.back();
        }
        const std::vector<int> extra = shareAmong(more, budget);
        for (std::size_t k = 0; k < named.size(); ++k)
            layout.nameWidths[std::size_t(named[k])] = least[k] + extra[k];
    }

    layout.width = bare;
    for (int w : layout.nameWidths)
        if (w > 0)
            layout.width += metrics.nameSpacing + w;
    return layout;
}
