#pragma once

#include "app/MenuBarTitle.h"
#include "app/MenuBarTitleInput.h"

#include <QFont>
#include <QFontMetricsF>
#include <optional>

// Composes the menu-bar title from the settings and the monitor's values:
// which metrics show and in which order, their texts, colours, symbols and
// separators, the pictures with their measures, the render-cache key, the
// chrome and the tool tip. Needs fonts but no screen; draws nothing.
//
//     MenuBarTitle title = MenuBarTitleComposer::compose(input);
//     QImage image = MenuBarTitlePainter::render(title, 24, 2.0);
class MenuBarTitleComposer {
public:
    static MenuBarTitle compose(const MenuBarTitleInput& input);

    // Whether a metric key counts as enabled when one metric is singled out
    // for the collapsed title.
    static bool metricIsEnabled(const QString& key, const MenuBarTitleInput& input);
    // The one metric the collapsed title shows, or none (collapsing off, the
    // title expanded, or nothing enabled).
    static std::optional<QString> singledOutMetric(const MenuBarTitleInput& input);

    // The colour of a metric's value, and how the render signature records it.
    struct ValueColor {
        QColor color;
        QString record;
    };
    static ValueColor metricColor(const QString& key, const MenuBarTitleInput& input);

    // "12.5 Mbps" → "12.5M", "1.25 MB/s" → "1.25MB", "512 B/s" → "512B".
    static QString formatCompactSpeed(const QString& text);
    // "12.5 Mbps" → "12.5 M", "1.25 MB/s" → "1.25 MB".
    static QString spacedCompactSpeed(const QString& text);

    static StatusItem::Chrome chrome(MenuBarStyle style, bool dark);

    // The fonts of the title, sized in logical pixels.
    enum class Font { base, caption, value, network };
    static const QFont& font(Font which);
    static const QFontMetricsF& metrics(Font which);
    // The width of a text in one of the fonts. Titles repeat the same few
    // texts cycle after cycle, so widths are kept per font and text.
    static double advance(Font which, const QString& text);
};
