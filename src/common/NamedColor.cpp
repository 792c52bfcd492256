/*
 * Maps each named colour to a fixed light and dark RGBA pair and picks one by a dark flag.
 * resolve(color) reads that flag from a process-wide atomic that setDarkAppearance() writes.
 * Nothing caches resolved colours, so a later flag change shows in every later resolve() call.
 */
#include "common/NamedColor.h"

#include <atomic>

namespace NamedColors {

namespace {
// Relaxed ordering: the flag publishes no other data, only itself.
std::atomic<bool> g_dark { false };

struct Pair {
    QRgb light;
    QRgb dark;
};

// Every enumerator has a case that returns; the last line covers values outside the enum, such as
// an integer cast to it, giving black in light and white in dark.
Pair pairFor(NamedColor color)
{
    switch (color) {
    case NamedColor::Red: return { qRgb(255, 59, 48), qRgb(255, 69, 58) };
    case NamedColor::Orange: return { qRgb(255, 149, 0), qRgb(255, 159, 10) };
    case NamedColor::Yellow: return { qRgb(255, 204, 0), qRgb(255, 214, 10) };
    case NamedColor::Green: return { qRgb(52, 199, 89), qRgb(48, 209, 88) };
    case NamedColor::Mint: return { qRgb(0, 199, 190), qRgb(99, 230, 226) };
    case NamedColor::Teal: return { qRgb(48, 176, 199), qRgb(64, 200, 224) };
    case NamedColor::Cyan: return { qRgb(50, 173, 230), qRgb(100, 210, 255) };
    case NamedColor::Blue: return { qRgb(0, 122, 255), qRgb(10, 132, 255) };
    case NamedColor::Indigo: return { qRgb(88, 86, 214), qRgb(94, 92, 230) };
    case NamedColor::Purple: return { qRgb(175, 82, 222), qRgb(191, 90, 242) };
    case NamedColor::Pink: return { qRgb(255, 45, 85), qRgb(255, 55, 95) };
    case NamedColor::Brown: return { qRgb(162, 132, 94), qRgb(172, 142, 104) };
    case NamedColor::Gray: return { qRgb(142, 142, 147), qRgb(152, 152, 157) };
    // The label and separator colours are black or white with partial alpha, so they blend with
    // what lies beneath; QColor::fromRgba keeps that alpha.
    case NamedColor::Primary: return { qRgba(0, 0, 0, 217), qRgba(255, 255, 255, 217) };
    case NamedColor::Secondary: return { qRgba(0, 0, 0, 128), qRgba(255, 255, 255, 140) };
    case NamedColor::Tertiary: return { qRgba(0, 0, 0, 66), qRgba(255, 255, 255, 64) };
    case NamedColor::Separator: return { qRgba(0, 0, 0, 26), qRgba(255, 255, 255, 26) };
    case NamedColor::WindowBackground: return { qRgb(236, 236, 236), qRgb(40, 40, 40) };
    case NamedColor::ControlBackground: return { qRgb(255, 255, 255), qRgb(30, 30, 30) };
    case NamedColor::Accent: return { qRgb(0, 122, 255), qRgb(10, 132, 255) };
    case NamedColor::White: return { qRgb(255, 255, 255), qRgb(255, 255, 255) };
    case NamedColor::Black: return { qRgb(0, 0, 0), qRgb(0, 0, 0) };
    case NamedColor::Clear: return { qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0) };
    }
    return { qRgb(0, 0, 0), qRgb(255, 255, 255) };
}
} // namespace

QColor resolve(NamedColor color, bool dark)
{
    const Pair pair = pairFor(color);
    return QColor::fromRgba(dark ? pair.dark : pair.light);
}

QColor resolve(NamedColor color)
{
    return resolve(color, isDarkAppearance());
}

bool isDarkAppearance()
{
    return g_dark.load(std::memory_order_relaxed);
}

void setDarkAppearance(bool dark)
{
    g_dark.store(dark, std::memory_order_relaxed);
}

} // namespace NamedColors
