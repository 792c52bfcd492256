#pragma once

#include "app/MenuBarTitle.h"

#include <QImage>

class QPainter;

// Draws a composed menu-bar title with QPainter.
class MenuBarTitlePainter {
public:
    // The title as an image `height` high and as wide as the title (rounded
    // up), its baseline placed so the line sits in the middle; transparent
    // where nothing is drawn.
    static QImage render(const MenuBarTitle& title, double height, qreal devicePixelRatio);

    // Draws the title with its top-left corner at the painter's origin.
    static void paint(QPainter& painter, const MenuBarTitle& title, double height);

    // The pictures on their own, each at the painter's origin in its own size.
    static void paintAppIcon(QPainter& painter, const MenuBarTitle::AppIcon& icon);
    static void paintBluetoothIcon(QPainter& painter, const MenuBarTitle::BluetoothIcon& icon);
    static void paintMetric(QPainter& painter, const MenuBarTitle::MetricImage& image);
    static void paintSparkline(QPainter& painter, const MenuBarTitle::Sparkline& sparkline);
    static void paintStackedNetwork(QPainter& painter, const MenuBarTitle::StackedNetwork& network, double width);
};
