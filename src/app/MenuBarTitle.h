#pragma once

#include "platform/StatusItem.h"
#include "settings/GraphType.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

// One composed menu-bar title: what to draw, run by run, with every colour
// and text fixed, the measures of each run, and what the status item shows
// besides (chrome, width, tool tip, render-cache key). Made by
// MenuBarTitleComposer, drawn by MenuBarTitlePainter.
struct MenuBarTitle {
    // Text in the title's base font.
    struct Text {
        QString text;
        QColor color;
        bool operator==(const Text&) const = default;
    };

    // The product icon, 18 x 18.
    struct AppIcon {
        QColor track;
        bool operator==(const AppIcon&) const = default;
    };

    // The Bluetooth icon, 14 x 14, in the segment's colour.
    struct BluetoothIcon {
        QColor color;
        bool operator==(const BluetoothIcon&) const = default;
    };

    // The CPU history graph inside the CPU image.
    struct Sparkline {
        std::vector<double> history;
        QColor color;
        GraphType graphType = GraphType::bars;
        bool operator==(const Sparkline&) const = default;
    };

    // One metric drawn as an image 20 high.
    struct MetricImage {
        QString metric;
        QString symbol;
        bool isClassic = true;
        QColor valueColor;
        QColor captionColor;
        QString caption;
        QString value;
        std::optional<Sparkline> sparkline;
        bool ring = false;
        double ringFraction = 0;
        bool includeIcon = false;
        QStringList stateSymbols;
        double padding = 0;
        double leadWidth = 0;
        double textWidth = 0;
        double captionWidth = 0;
        double valueWidth = 0;
        bool operator==(const MetricImage&) const = default;
    };

    // Upload over download, 20 high.
    struct StackedNetwork {
        QString up;
        QString down;
        QColor upArrow;
        QColor downArrow;
        QColor text;
        double padding = 0;
        double upWidth = 0;
        double downWidth = 0;
        bool operator==(const StackedNetwork&) const = default;
    };

    using Content = std::variant<Text, AppIcon, BluetoothIcon, MetricImage, StackedNetwork>;

    // A run of the title: text, or a picture attached at `y` above the
    // baseline (negative: below).
    struct Run {
        Content content;
        double width = 0;
        double height = 0;
        double y = 0;

        bool isImage() const { return !std::holds_alternative<Text>(content); }
    };

    std::vector<Run> runs;
    // The title as plain text; every picture is one U+FFFC.
    QString string;
    // One piece per metric image, for the render cache.
    QString renderSignature;
    // Whether the render cache may skip this title, and its key.
    bool cacheActive = false;
    QString cacheKey;
    // Sum of the runs' widths.
    double width = 0;
    // Height of the text above and below the baseline, pictures included.
    double ascent = 0;
    double descent = 0;
    StatusItem::Chrome chrome;
    QString toolTip;

    static constexpr double metricImageHeight = 20;
    static constexpr QChar attachmentCharacter = QChar(0xFFFC);
};
