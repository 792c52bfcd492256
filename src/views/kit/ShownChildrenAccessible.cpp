/*
 * Filters a widget's children down to the ones on screen, and answers the three child queries of
 * the accessible tree from that list. Each query rebuilds the list, so the count, the lookup by
 * index and the index of a child agree with the children as they stand at that call.
 */
#include "views/kit/ShownChildrenAccessible.h"

#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

QList<QWidget*> ShownChildrenAccessible::shownChildren(const QWidget* widget)
{
    QList<QWidget*> shown;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // isHidden() is the child's own hidden flag, so a child that was never hidden itself still
        // counts while the widget around it is hidden.
        if (!child || child->isWindow() || child->isHidden() || qobject_cast<QFocusFrame*>(child)
            || qobject_cast<QMenu*>(child))
            continue;
        // The parts Qt leaves out as its own.
        const QString name = child->objectName();
        if (name == QLatin1String("qt_rubberband") || name == QLatin1String("qt_qmainwindow_extended_splitter")
            || name == QLatin1String("qt_spinbox_lineedit"))
            continue;
        shown.append(child);
    }
    return shown;
}

int ShownChildrenAccessible::childCount() const
{
    return int(shownChildren(widget()).size());
}

QAccessibleInterface* ShownChildrenAccessible::child(int index) const
{
    const QList<QWidget*> shown = shownChildren(widget());
    // An index outside the list, a negative one included, gives no interface.
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
}

int ShownChildrenAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    // A widget that is hidden, or is not a child of this one, is not in the list and gives -1.
    return int(shownChildren(widget()).indexOf(static_cast<QWidget*>(child->object())));
}
