#include "views/kit/PopUpPicker.h"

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
