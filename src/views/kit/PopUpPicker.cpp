#include "views/kit/PopUpPicker.h"

#include "views/kit/FocusRing.h"

#include <QPainter>
#include <QWheelEvent>

PopUpPicker::PopUpPicker(QWidget* parent) : QComboBox(parent)
{
    // Clicks and Tab still give it the focus; a wheel turn passing over does not.
    setFocusPolicy(Qt::StrongFocus);
}

void PopUpPicker::wheelEvent(QWheelEvent* event)
{
    // Most styles step through the entries on a wheel turn and report it as
    // a choice; here the turn belongs to the page behind.
    event->ignore();
}

void PopUpPicker::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // The style's own focus line is faint: the ring of the other controls,
    // just inside the button, while the keyboard brought the focus here.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        FocusRing::paintInside(*this, rect());
}
