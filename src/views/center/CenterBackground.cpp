/*
 * Paints the whole widget in the window background colour resolved for its own light or dark
 * appearance.
 */
#include "views/center/CenterBackground.h"

#include "views/kit/ViewTheme.h"

#include <QPainter>

CenterBackground::CenterBackground(QWidget* parent) : QWidget(parent) {}

void CenterBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ViewTheme::color(NamedColor::WindowBackground, ViewTheme::isDark(this)));
}
