#include "views/kit/PopUpPicker.h"

#include "views/kit/FocusRing.h"
#include "views/kit/StandardAccessibility.h"

#include <QAbstractItemView>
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

void PopUpPicker::showPopup()
{
    QComboBox::showPopup();
    // The open list tells readers of its current entry before it tells them
    // that it has the focus, so they end on "list with 3 items". Once that
    // is said, the entry again.
    StandardAccessibility::sayCurrentItem(view());
}
