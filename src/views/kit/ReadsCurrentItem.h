#pragma once

#include "views/kit/StandardAccessibility.h"

#include <QAbstractItemView>
#include <QFocusEvent>

// An item view that tells assistive technologies of its current row only
// while it has the keyboard, and tells of it again as the keyboard arrives.
// Qt's views say the focus is on the current row whenever that row changes,
// even while the keyboard is elsewhere, so that a reader jumps into a list
// as soon as the program picks a row in it; and a view arriving with a
// current row says no more than how many rows it has.
//
//     class SessionList final : public ReadsCurrentItem<QListWidget> { ... };
template <class View>
class ReadsCurrentItem : public View {
public:
    using View::View;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (this->hasFocus())
            View::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        View::focusInEvent(event);
        // The row alone: the view stays scrolled where it was.
        StandardAccessibility::sayCurrentItem(this);
    }
};
