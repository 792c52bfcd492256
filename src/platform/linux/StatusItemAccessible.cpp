/*
 * Gives the status item window an accessible interface. The factory, once installed, wraps each
 * StatusItemWindow in a StatusItemAccessible that reports it as a childless button whose parent is
 * the application. Its name, rectangle and visibility are read from the window each time they are
 * asked for. Its two actions become window clicks: left for Press, right for ShowMenu.
 */
#include "platform/linux/StatusItemAccessible.h"

#include "platform/linux/StatusItemWindow.h"

#include <QGuiApplication>

StatusItemAccessible::StatusItemAccessible(StatusItemWindow* window)
    : QAccessibleObject(window)
{
}

QAccessibleInterface* StatusItemAccessible::factory(const QString& className, QObject* object)
{
    // The class name is compared before any cast, so every other object is turned down without
    // building anything.
    if (className != QLatin1String(StatusItemWindow::staticMetaObject.className()))
        return nullptr;
    auto* window = qobject_cast<StatusItemWindow*>(object);
    return window ? new StatusItemAccessible(window) : nullptr;
}

StatusItemWindow* StatusItemAccessible::statusItemWindow() const
{
    // The static cast holds because factory wraps nothing but a StatusItemWindow.
    return static_cast<StatusItemWindow*>(object());
}

QWindow* StatusItemAccessible::window() const
{
    return statusItemWindow();
}

QAccessibleInterface* StatusItemAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(qApp);
}

QAccessibleInterface* StatusItemAccessible::child(int) const
{
    return nullptr;
}

int StatusItemAccessible::childCount() const
{
    return 0;
}

int StatusItemAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString StatusItemAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return statusItemWindow()->accessibleName();
    return {};
}

QRect StatusItemAccessible::rect() const
{
    return statusItemWindow()->geometry();
}

QAccessible::Role StatusItemAccessible::role() const
{
    return QAccessible::Button;
}

QAccessible::State StatusItemAccessible::state() const
{
    QAccessible::State state;
    // Only invisibility is ever reported; every other state flag stays clear.
    if (!statusItemWindow()->isVisible())
        state.invisible = true;
    return state;
}

void* StatusItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList StatusItemAccessible::actionNames() const
{
    return { pressAction(), showMenuAction() };
}

void StatusItemAccessible::doAction(const QString& actionName)
{
    // An action name other than these two does nothing.
    if (actionName == pressAction())
        statusItemWindow()->click(Qt::LeftButton);
    else if (actionName == showMenuAction())
        statusItemWindow()->click(Qt::RightButton);
}

QStringList StatusItemAccessible::keyBindingsForAction(const QString&) const
{
    return {};
}
