/*
 * Ties a widget's subscriptions to its lifetime by storing them in a named child object that Qt
 * deletes along with the widget. settingToggle builds on this: it fills the toggle from the
 * preference, subscribes it to later changes, and only then connects the user's clicks to write
 * the preference.
 */
#include "views/settings/SettingBindings.h"

#include "views/kit/AccessibleElement.h"
#include "views/settings/SettingsToggle.h"

#include <QObject>

namespace SettingBindings {

namespace {

// The subscriptions of one widget, ended with it.
class SubscriptionBag final : public QObject {
public:
    using QObject::QObject;
    CancellableBag subscriptions;
};

} // namespace

void keepWhileAlive(QObject* owner, Cancellable subscription)
{
    static const QString name = QStringLiteral("settings.subscriptions");
    // The bag is looked up by name among direct children only, so repeated calls for one owner
    // share it; a child of another type with that name fails the cast, and a second bag is
    // created.
    auto* bag = dynamic_cast<SubscriptionBag*>(owner->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!bag) {
        bag = new SubscriptionBag(owner);
        bag->setObjectName(name);
    }
    bag->subscriptions.push_back(std::move(subscription));
}

QCheckBox* settingToggle(Preference<bool>& preference, const QString& accessibleLabel)
{
    auto* toggle = new SettingsToggle;
    if (!accessibleLabel.isEmpty())
        AccessibleElements::setName(toggle, accessibleLabel);
    toggle->setChecked(preference.get());
    keepWhileAlive(toggle, preference.subscribe([toggle](const bool& on) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    }));
    // clicked() comes from the user only, never from setChecked().
    QObject::connect(toggle, &QCheckBox::clicked, toggle, [&preference](bool on) { preference = on; });
    return toggle;
}

} // namespace SettingBindings
