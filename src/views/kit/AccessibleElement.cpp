/*
 * Turns each widget that inherits AccessibleElement into a Qt accessible interface, and sends the
 * kit's change notices. The factory, installed once when the first element is built, answers Qt's
 * query for such a widget with an ElementInterface. That interface reads the name, value,
 * description, state and children from the element each time it is asked. When the element has
 * items, each index gets an ItemInterface, registered with QAccessible on first request and kept
 * until the element's interface is destroyed. The notice functions post nothing while
 * accessibility is inactive.
 */
#include "views/kit/AccessibleElement.h"

#include "views/kit/AccessibleText.h"
#include "views/kit/ShownChildrenAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Cross-casts to the AccessibleElement base; null for a null widget or for a widget that does not
// inherit it.
AccessibleElement* elementOf(QWidget* widget)
{
    return widget ? dynamic_cast<AccessibleElement*>(widget) : nullptr;
}

// A part of a painted widget, read by its index each time it is asked.
class ItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The widget is held by a QPointer, so once the widget is destroyed elementOf() sees null and
    // the item turns invalid instead of dangling.
    ItemInterface(QWidget* widget, int index) : m_widget(widget), m_index(index) { }

    int index() const { return m_index; }

    // An item counts as valid only while its index is below the element's current count: if the
    // list shrinks from 5 items to 3, index 4 answers empty text, an empty rect, NoRole and the
    // invalid state.
    bool isValid() const override
    {
        const AccessibleElement* element = elementOf(m_widget);
        return element && m_index < element->accessibleItemCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_widget.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? accessibleText(item().name) : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }

    // Item rects are in widget coordinates and only the corner is mapped: an item at (10,4),
    // 30x12, in a widget whose origin is at global (100,200) reports (110,204), 30x12.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = item().rect;
        return QRect(m_widget->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return isValid() ? item().role : QAccessible::NoRole; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const AccessibleElement::Item i = item();
        s.selectable = i.selectable;
        s.selected = i.selected;
        s.checkable = i.checkable;
        s.checked = i.checked;
        // Focus comes from the widget: an item marked focused in a widget without the keyboard is
        // not reported as focused.
        s.focusable = m_widget->focusPolicy() != Qt::NoFocus;
        s.focused = i.focused && m_widget->hasFocus();
        s.invisible = !m_widget->isVisible();
        s.disabled = !m_widget->isEnabled();
        return s;
    }

    // Only the action interface is offered; every other interface type is null.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !m_widget->isEnabled())
            return {};
        const AccessibleElement::Item i = item();
        // Only selectable, checkable or tab items can be pressed, and only while the widget is
        // enabled.
        return i.selectable || i.checkable || i.role == QAccessible::PageTab ? QStringList { pressAction() }
                                                                              : QStringList();
    }
    void doAction(const QString& name) override
    {
        // The check against actionNames() makes a stale request on a disabled widget, or on an
        // item that offers no press, do nothing.
        if (name == pressAction() && actionNames().contains(name))
            elementOf(m_widget)->pressAccessibleItem(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Assumes a live element; every caller checks isValid() first.
    AccessibleElement::Item item() const { return elementOf(m_widget)->accessibleItem(m_index); }

    QPointer<QWidget> m_widget;
    int m_index;
};

// The interface of every widget that is an AccessibleElement.
class ElementInterface final : public ShownChildrenAccessible {
public:
    // The role given to the base is only the starting one: role() asks the element again each
    // time.
    ElementInterface(QWidget* widget, AccessibleElement* element)
        : ShownChildrenAccessible(widget, element->accessibleRole()), m_element(element)
    {
    }
    // Frees the item interfaces that child() registered; their ids would otherwise stay in Qt's
    // registry.
    ~ElementInterface() override
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override { return m_element->accessibleRole(); }

    // What an element shows is read without the marks that only steer how
    // it is laid out: the isolates that set a process name off on screen,
    // word joiners, direction marks.
    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            // A name set with setAccessibleName() wins over the element's own text.
            const QString given = widget()->accessibleName();
            return accessibleText(given.isEmpty() ? m_element->accessibleText() : given);
        }
        case QAccessible::Value: return accessibleText(m_element->accessibleValueText());
        case QAccessible::Description: {
            const QString own = m_element->accessibleDescriptionText();
            // With no description from the element, the widget's own accessible description is
            // used.
            return accessibleText(own.isEmpty() ? QAccessibleWidget::text(t) : own);
        }
        default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A symbol given a name of its own is read; else it is left out.
        if (m_element->accessibleIsDecorative() && widget()->accessibleName().isEmpty())
            s.invisible = true;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
            s.pressed = button->isDown();
            if (m_element->accessibleRole() == QAccessible::PageTab) {
                // A tab is selected, not checked.
                s.selectable = true;
                s.selected = button->isChecked();
            } else {
                s.checkable = button->isCheckable();
                s.checked = button->isChecked();
            }
        }
        return s;
    }

    int childCount() const override
    {
        // A combining element exposes no children at all. Otherwise its items replace its child
        // widgets whenever it has any.
        if (m_element->accessibleCombinesChildren())
            return 0;
        const int items = m_element->accessibleItemCount();
        return items > 0 ? items : ShownChildrenAccessible::childCount();
    }

    QAccessibleInterface* child(int index) const override
    {
        if (m_element->accessibleCombinesChildren() || index < 0)
            return nullptr;
        if (m_element->accessibleItemCount() == 0)
            return ShownChildrenAccessible::child(index);
        if (index >= m_element->accessibleItemCount())
            return nullptr;
        // The first request for an index registers an interface; later requests reuse its id, so
        // readers get the same object for that index every time.
        auto found = m_items.constFind(index);
        if (found == m_items.cend())
            found = m_items.insert(index, QAccessible::registerAccessibleInterface(new ItemInterface(widget(), index)));
        return QAccessible::accessibleInterface(*found);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (m_element->accessibleCombinesChildren() || !child)
            return -1;
        if (m_element->accessibleItemCount() == 0)
            return ShownChildrenAccessible::indexOfChild(child);
        // Searches only the item interfaces already handed out: any item a reader holds was
        // created by child().
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (m_element->accessibleCombinesChildren())
            return nullptr;
        const int items = m_element->accessibleItemCount();
        if (items == 0)
            return QAccessibleWidget::childAt(x, y);
        // The point arrives in global coordinates. Where item rects overlap, the lower index wins.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < items; ++i) {
            if (m_element->accessibleItem(i).rect.contains(local))
                return child(i);
        }
        return nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int items = m_element->accessibleItemCount();
        // Without the keyboard, without items, or when combining, focus is resolved the way a
        // plain widget resolves it.
        if (!widget()->hasFocus() || items == 0 || m_element->accessibleCombinesChildren())
            return QAccessibleWidget::focusChild();
        for (int i = 0; i < items; ++i) {
            if (m_element->accessibleItem(i).focused)
                return child(i);
        }
        // Items exist but none is marked focused: the widget's default answer stands.
        return QAccessibleWidget::focusChild();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Prepended so that the press action comes first among the widget's actions, for enabled
        // buttons only.
        if (qobject_cast<const QAbstractButton*>(widget()) && widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        auto* button = qobject_cast<QAbstractButton*>(widget());
        // Any other action name, or a press on a disabled widget, goes to the standard widget
        // handling.
        if (name == pressAction() && button && button->isEnabled())
            button->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    AccessibleElement* m_element;
    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* elementFactory(const QString& key, QObject* object)
{
    // Asked once per class of the object's hierarchy, most derived first:
    // answer for the object's own class only.
    if (!object || !object->isWidgetType() || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // A widget that is not an element gets null here, which leaves it to the other factories.
    if (AccessibleElement* element = elementOf(widget))
        return new ElementInterface(widget, element);
    return nullptr;
}

void post(QAccessibleEvent& event)
{
    QAccessible::updateAccessibility(&event);
}

} // namespace

AccessibleElement::AccessibleElement()
{
    AccessibleElements::install();
}

namespace AccessibleElements {

void install()
{
    // The static initialiser runs the lambda once, so the factory is installed a single time
    // however many elements are built.
    static const bool installed = [] {
        QAccessible::installFactory(elementFactory);
        return true;
    }();
    (void)installed;
}

void setName(QWidget* widget, const QString& name)
{
    // Compares the spoken form, so a text that differs only by layout marks does not set the name
    // again and sends no notice.
    const QString spoken = ::accessibleText(name);
    if (widget->accessibleName() != spoken)
        widget->setAccessibleName(spoken);
}

void setDescription(QWidget* widget, const QString& description)
{
    const QString spoken = ::accessibleText(description);
    if (widget->accessibleDescription() != spoken)
        widget->setAccessibleDescription(spoken);
}

void textChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    // Whether the name reads differently from the last one told, and the
    // widget is shown, AccessibleNotices decides for every notice.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    post(event);
}

void valueChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    const AccessibleElement* element = elementOf(widget);
    // The event carries the value text itself, read from the element when the change is reported.
    QAccessibleValueChangeEvent event(widget, element ? element->accessibleValueText() : QString());
    post(event);
}

void itemSelected(QWidget* widget, int index)
{
    if (!QAccessible::isActive() || index < 0)
        return;
    // The state change for the item goes out first, then the selection event, then a focus event,
    // which is sent only while the widget holds the keyboard.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent state(widget, changed);
    state.setChild(index);
    post(state);
    QAccessibleEvent selection(widget, QAccessible::Selection);
    selection.setChild(index);
    post(selection);
    if (widget->hasFocus()) {
        QAccessibleEvent focus(widget, QAccessible::Focus);
        focus.setChild(index);
        post(focus);
    }
}

void itemFocused(QWidget* widget, int index)
{
    if (!QAccessible::isActive() || index < 0)
        return;
    // Qt tells of the widget itself once its focusInEvent is done: this
    // notice comes after it, so that readers stay on the item.
    QMetaObject::invokeMethod(
        widget,
        [widget, index] {
            const AccessibleElement* element = elementOf(widget);
            // Checked again on delivery: by then the widget may have lost the keyboard, or its
            // items may have shrunk below the index.
            if (!element || !widget->hasFocus() || index >= element->accessibleItemCount())
                return;
            QAccessibleEvent focus(widget, QAccessible::Focus);
            focus.setChild(index);
            post(focus);
        },
        Qt::QueuedConnection);
}

void focusMoved(QWidget* widget, int index)
{
    // Unlike itemFocused, posted at once: the widget already holds the keyboard, so no widget
    // focus notice from Qt will follow.
    if (!QAccessible::isActive() || index < 0 || !widget->hasFocus())
        return;
    QAccessibleEvent focus(widget, QAccessible::Focus);
    focus.setChild(index);
    post(focus);
}

bool isReachable(const QWidget* widget)
{
    // Walks up the ancestors, the window itself included, and stops there. A button inside a
    // combining element, or inside one that offers items, is unreachable.
    for (QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (const AccessibleElement* element = elementOf(around);
            element && (element->accessibleCombinesChildren() || element->accessibleItemCount() > 0))
            return false;
        if (around->isWindow())
            break;
    }
    return true;
}

void itemsChanged(QWidget* widget)
{
    if (!QAccessible::isActive())
        return;
    // Readers re-read the children on a reorder, which covers items both added and removed.
    QAccessibleEvent event(widget, QAccessible::ObjectReorder);
    post(event);
}

} // namespace AccessibleElements
