/*
 * Installs one application-wide event filter, once per process through a static initialiser, that
 * turns Return or Enter on the focused, enabled, visible button outside dialogs into a click.
 */
#include "views/kit/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace {

class ReturnPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!ButtonKeys::presses(*key, false))
            return QObject::eventFilter(watched, event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // A button in a dialog passes the event on, so the dialog's default-button handling stays.
        if (!button || !button->isEnabled() || !button->isVisible() || qobject_cast<QDialog*>(button->window()))
            return QObject::eventFilter(watched, event);
        // Held down, the key presses once.
        if (!key->isAutoRepeat())
            button->click();
        // Auto-repeats are swallowed as well, so a held key neither clicks again nor reaches other
        // handlers.
        return true;
    }
};

} // namespace

bool ButtonKeys::presses(const QKeyEvent& key, bool spaceToo)
{
    const bool press = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter
        || (spaceToo && key.key() == Qt::Key_Space);
    // The keypad modifier is ignored so that keypad Enter counts; any other modifier, Shift for
    // one, rules the key out.
    return press && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void ButtonKeys::install()
{
    static const bool installed = [] {
        qApp->installEventFilter(new ReturnPresses(qApp));
        return true;
    }();
    (void)installed;
}
