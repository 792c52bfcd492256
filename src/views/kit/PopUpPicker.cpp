#include "views/kit/PopUpPicker.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/FocusRing.h"
#include "views/kit/StandardAccessibility.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

PopUpPicker::PopUpPicker(QWidget* parent) : QComboBox(parent)
{
    // Clicks and Tab still give it the focus; a wheel turn passing over does not.
    setFocusPolicy(Qt::StrongFocus);
}

namespace {

// Whether the key types text that chooses an entry by its beginning: a
// printable character other than the space, which opens the list.
bool typesAhead(const QKeyEvent& event)
{
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() && event.key() != Qt::Key_Space;
}

} // namespace

void PopUpPicker::keyPressEvent(QKeyEvent* event)
{
    const int before = currentIndex();
    if (!view()->isVisible() && !isEditable() && typesAhead(*event)) {
        // Qt finds the entry by moving the closed list's current entry,
        // and the list tells readers that the focus went into it ("list
        // with 3 items, Low"), even when nothing matched. The entry is
        // found here instead, and the list is left alone.
        event->accept();
        chooseByTyping(event->text());
    } else {
        QComboBox::keyPressEvent(event);
    }
    // A choice changed with the list closed (an arrow key, Home, End, a
    // letter) reaches readers only as a changed name, which they pass over
    // for a combo box: the new choice is said at once. The reader stays on
    // the picker, so the list still reads as it opens. An open list tells
    // of its entries itself.
    if (currentIndex() != before && currentIndex() >= 0 && !view()->isVisible())
        AccessibleAnnouncement::announce(this, currentText());
}

void PopUpPicker::chooseByTyping(const QString& typed)
{
    // Characters typed in quick succession extend the text looked for; a
    // new search, or one character typed again, goes on from the entry
    // after the chosen one, round to the first. Entries that are switched
    // off are passed over.
    const bool extends = m_lastTyped.isValid() && m_lastTyped.elapsed() <= QApplication::keyboardInputInterval();
    m_lastTyped.start();
    m_typed = extends ? m_typed + typed : typed;
    const bool sameCharacter = m_typed.size() > 1 && m_typed.count(m_typed.back()) == m_typed.size();
    const QString wanted = sameCharacter ? QString(m_typed.front()) : m_typed;
    const int entries = count();
    const int current = currentIndex();
    int from = std::max(current, 0);
    if (current >= 0 && (!extends || sameCharacter))
        from = (current + 1) % std::max(entries, 1);
    for (int i = 0; i < entries; ++i) {
        const int row = (from + i) % entries;
        const QModelIndex entry = model()->index(row, modelColumn(), rootModelIndex());
        if (!(model()->flags(entry) & Qt::ItemIsEnabled)
            || !accessibleText(itemText(row)).startsWith(wanted, Qt::CaseInsensitive))
            continue;
        if (row != current) {
            setCurrentIndex(row);
            emit activated(row);
            emit textActivated(itemText(row));
        }
        return;
    }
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
