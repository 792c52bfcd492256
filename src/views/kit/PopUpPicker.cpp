#include "views/kit/PopUpPicker.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/FocusRing.h"
#include "views/kit/StandardAccessibility.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

PopUpPicker::PopUpPicker(QWidget* parent) : QComboBox(parent)
{
    // Clicks and Tab still give it the focus; a wheel turn passing over does not.
    setFocusPolicy(Qt::StrongFocus);
}

void PopUpPicker::keyPressEvent(QKeyEvent* event)
{
    const int before = currentIndex();
    QComboBox::keyPressEvent(event);
    // A choice changed with the list closed (an arrow key, Home, End, a
    // letter) reaches readers only as a changed name, which they pass over
    // for a combo box: the new choice is said at once. The reader stays on
    // the picker, so the list still reads as it opens. An open list tells
    // of its entries itself.
    if (currentIndex() != before && currentIndex() >= 0 && !view()->isVisible())
        AccessibleAnnouncement::announce(this, currentText());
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
