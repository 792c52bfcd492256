#pragma once

#include <QAbstractButton>

// A button whose look is its child widgets (a card, a label and a symbol):
// the children only paint, the button takes the clicks and the keyboard. To
// assistive technologies it is one element: a push button named by its own
// accessible name, else by what its children say, in their order; the
// children themselves are left out.
class ContentButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;
};
