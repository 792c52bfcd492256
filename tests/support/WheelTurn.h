#pragma once

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <optional>

namespace testsupport {

// Turns the mouse wheel by `notches` (negative: towards the user, which
// scrolls a page down) with the pointer over `target` (its centre unless
// `at` is given, in its own coordinates). The turn goes to the target's
// window as the window system hands it over (a spontaneous event): the
// window finds the widget under the pointer, which may take the focus, and
// a widget that leaves the turn passes it on to its parents, as on a
// desktop. Returns the widget that was under the pointer.
inline QWidget* turnWheel(QWidget* target, int notches, std::optional<QPoint> at = std::nullopt)
{
    QWidget* top = target->window();
    const QPoint inTop = target->mapTo(top, at.value_or(target->rect().center()));
    QWidget* under = top->childAt(inTop);
    QWindow* window = top->windowHandle();
    if (!window)
        return nullptr;
    QWheelEvent turn(QPointF(inTop), QPointF(top->mapToGlobal(inTop)), QPoint(), QPoint(0, 120 * notches),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As QTest delivers its spontaneous events (sendEvent() would clear the mark).
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QCoreApplication::instance()->notify(window, &turn);
    QCoreApplication::processEvents();
    return under;
}

} // namespace testsupport
