#include "views/kit/AccessibleNotices.h"

#include <QAccessible>
#include <optional>
#include <QAccessibleInterface>
#include <QVariant>
#include <QWidget>

namespace {

// Where a widget keeps the text of each kind last told to readers.
const char* toldProperty(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged: return "corvantaToldName";
    case QAccessible::DescriptionChanged: return "corvantaToldDescription";
    case QAccessible::ValueChanged: return "corvantaToldValue";
    default: return nullptr;
    }
}

// The text the notice is about, as readers will read it; none where it
// cannot be told (a value notice that carries no value).
std::optional<QString> toldText(QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: {
        QAccessibleInterface* iface = event.accessibleInterface();
        if (!iface)
            return std::nullopt;
        return iface->text(event.type() == QAccessible::NameChanged ? QAccessible::Name : QAccessible::Description);
    }
    case QAccessible::ValueChanged:
        if (const auto* value = dynamic_cast<const QAccessibleValueChangeEvent*>(&event))
            return value->value().toString();
        return std::nullopt;
    default: return std::nullopt;
    }
}

QAccessible::UpdateHandler s_next = nullptr;

void update(QAccessibleEvent* event)
{
    // Without a reader, nothing is weighed (Qt sends some notices then too).
    if (QAccessible::isActive() && !AccessibleNotices::admit(*event))
        return;
    if (s_next) {
        s_next(event);
        return;
    }
    // Qt has already moved a table's cells for this notice, and would move
    // them again; the desktop's bridge of this Qt takes no notice of it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // On to the desktop's bridge, where it would have gone without this.
    const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(own);
}

} // namespace

namespace AccessibleNotices {

void install()
{
    static const bool installed = [] {
        s_next = QAccessible::installUpdateHandler(&update);
        return true;
    }();
    (void)installed;
}

bool admit(QAccessibleEvent& event)
{
    QObject* object = event.object();
    if (event.type() == QAccessible::ObjectShow && event.child() < 0 && object && object->isWidgetType()) {
        // Readers read a widget that shows as it is: its name and
        // description then are what they were told.
        if (QAccessibleInterface* iface = event.accessibleInterface()) {
            object->setProperty(toldProperty(QAccessible::NameChanged), iface->text(QAccessible::Name));
            object->setProperty(toldProperty(QAccessible::DescriptionChanged), iface->text(QAccessible::Description));
        }
        return true;
    }
    const char* told = toldProperty(event.type());
    // Notices of a widget's items, and of anything but a widget, go on.
    if (!told || event.child() >= 0 || !object || !object->isWidgetType())
        return true;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isVisible()) {
        // Readers read it afresh as it shows: what they were told before
        // says nothing of what they know then.
        widget->setProperty(told, QVariant());
        return false;
    }
    const std::optional<QString> text = toldText(event);
    if (!text)
        return true;
    const QVariant before = widget->property(told);
    if (before.isValid() && before.toString() == *text)
        return false;
    widget->setProperty(told, *text);
    return true;
}

} // namespace AccessibleNotices
