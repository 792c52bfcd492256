/*
 * Fills the whole widget with the window background colour of its current light or dark appearance
 * on each paint.
 */
#include "views/kit/VisualEffectView.h"

#include "views/kit/ViewTheme.h"

#include <QPainter>

VisualEffectView::VisualEffectView(QWidget* parent) : QWidget(parent) {}

void VisualEffectView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ViewTheme::color(NamedColor::WindowBackground, ViewTheme::isDark(this)));
}
