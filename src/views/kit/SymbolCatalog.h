#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// The small monochrome symbols the application ships (resources/symbols),
// looked up by name and tinted at paint time. A name that is not shipped is
// simply absent: contains() is false, paint() draws nothing and icon() is null.
//
//     SymbolCatalog::paint(painter, "cpu.fill", QRectF(7, 2, 16, 16), Qt::white);
class SymbolCatalog {
public:
    static bool contains(const QString& name);

    // Draws the symbol centred in the rectangle with its aspect ratio kept,
    // every drawn pixel in the one colour (its alpha included). Answers
    // whether anything was drawn.
    static bool paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

    // The symbol as an icon of one colour for menus and buttons.
    static QIcon icon(const QString& name, const QColor& color);
};
