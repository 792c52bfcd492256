#pragma once

#include "views/kit/WrappingLabel.h"

#include <QLabel>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace testsupport {

// Whether a wrapping label breaks its text onto more lines than the text
// holds: it is narrower than its text on one line.
inline bool wrapsItsLines(const QLabel* label)
{
    return label->wordWrap() && !label->text().isEmpty()
        && label->heightForWidth(label->width()) > label->heightForWidth(WrappingLabel::oneLineWidth(*label));
}

// The room a widget has across: from the nearest thing laid out beside it
// on its left to the nearest on its right (at each level of the boxes that
// hold it below `page`, the other widgets of that box on its band), within
// the contents of each of those boxes (a card's padding is no room), and no
// wider than the widget may be. A stretch is room; a widget, even one that
// draws nothing where it reserves a column, is not.
inline QRect roomAcross(const QWidget* page, const QWidget* widget)
{
    const auto rectOf = [page](const QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    const QRect at = rectOf(widget);
    int left = 0;
    int right = page->width() - 1;
    const QWidget* inside = widget;
    for (const QWidget* holder = widget->parentWidget(); holder; inside = holder, holder = holder->parentWidget()) {
        if (holder != page) {
            QRect contents = rectOf(holder);
            if (holder->layout())
                contents = contents.marginsRemoved(holder->layout()->contentsMargins());
            left = std::max(left, contents.left());
            right = std::min(right, contents.right());
        }
        for (const QObject* child : holder->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (!other || other == inside || other->isWindow() || !other->isVisibleTo(page))
                continue;
            const QRect there = rectOf(other);
            if (there.isEmpty() || there.bottom() < at.top() || there.top() > at.bottom())
                continue;
            if (there.right() < at.left())
                left = std::max(left, there.right() + 1);
            else if (there.left() > at.right())
                right = std::min(right, there.left() - 1);
        }
        if (holder == page)
            break;
    }
    const int width = std::min(right - left + 1, widget->maximumWidth());
    return { left, at.top(), std::max(0, width), at.height() };
}

// The texts under `page` that wrap onto more lines though the room beside
// them holds them on one (with `spacing` to spare for the gaps between
// things), each described: a text wraps only where it has to.
inline QStringList textsWrappedWithRoomToSpare(const QWidget* page, int spacing = 24)
{
    QStringList wrapped;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page) || !wrapsItsLines(label))
            continue;
        const int line = WrappingLabel::oneLineWidth(*label);
        const QRect room = roomAcross(page, label);
        if (line + spacing <= room.width())
            wrapped << label->objectName() + QStringLiteral(" \"") + label->text() + QStringLiteral("\" wraps at ")
                    + QString::number(label->width()) + QStringLiteral(" of its line's ") + QString::number(line)
                    + QStringLiteral(" with ") + QString::number(room.width()) + QStringLiteral(" of room");
    }
    return wrapped;
}

} // namespace testsupport
