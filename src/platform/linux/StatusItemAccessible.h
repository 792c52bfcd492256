#pragma once

#include <QAccessibleObject>

class StatusItemWindow;

// The status item as assistive technologies see it: a push button named by
// the words of its tool tip, with "Press" (a left click: the popover) and
// "ShowMenu" (a right click: the menu). A top-level child of the application.
class StatusItemAccessible final : public QAccessibleObject, public QAccessibleActionInterface {
public:
    explicit StatusItemAccessible(StatusItemWindow* window);

    // For QAccessible::installFactory: the interface of a status item window.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    StatusItemWindow* statusItemWindow() const;
};
