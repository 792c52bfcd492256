#pragma once

#include "views/kit/StandardAccessibility.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>

// An item view that tells assistive technologies of its current row only
// while it has the keyboard, and tells of it again as the keyboard arrives.
// Qt's views say the focus is on the current row whenever that row changes,
// even while the keyboard is elsewhere, so that a reader jumps into a list
// as soon as the program picks a row in it; and a view arriving with a
// current row says no more than how many rows it has.
//
// The keyboard is always on a row of a view that has rows: arriving from
// the keyboard in a view without a current row (its rows were all replaced,
// by a new search say, which Qt gives a current row only the first time),
// and while it has the keyboard as rows come into a view left without one,
// the first row becomes current, without being selected.
//
//     class SessionList final : public ReadsCurrentItem<QListWidget> { ... };
template <class View>
class ReadsCurrentItem : public View {
public:
    using View::View;

protected:
    // The row the keyboard goes to where there is none: the first.
    virtual QModelIndex firstItem() { return this->moveCursor(QAbstractItemView::MoveNext, Qt::NoModifier); }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        if (this->hasFocus() && !m_arriving)
            View::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // A click makes the row it is on current by itself.
        if (event->reason() != Qt::MouseFocusReason) {
            // Readers hear of it below, with the arrival.
            m_arriving = true;
            giveCurrentRow();
            m_arriving = false;
        }
        View::focusInEvent(event);
        // The row alone: the view stays scrolled where it was.
        StandardAccessibility::sayCurrentItem(this);
    }

    void rowsInserted(const QModelIndex& parent, int start, int end) override
    {
        View::rowsInserted(parent, start, end);
        if (!this->hasFocus() || this->currentIndex().isValid())
            return;
        // Once the view has taken in the new rows.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (this->hasFocus())
                    giveCurrentRow();
            },
            Qt::QueuedConnection);
    }

private:
    void giveCurrentRow()
    {
        if (this->currentIndex().isValid() || !this->selectionModel() || !this->model())
            return;
        const QModelIndex first = firstItem();
        if (first.isValid())
            this->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }

    bool m_arriving = false;
};
