#include "app/SettingsWindowManager.h"

#include "app/PlaceholderView.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "platform/UserDefaults.h"

const QString SettingsWindowManager::selectedTabKey = QStringLiteral("selectedSettingsTab");

SettingsWindowManager& SettingsWindowManager::shared()
{
    static SettingsWindowManager manager(Services::shared());
    return manager;
}

SettingsWindowManager::SettingsWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup {
            QStringLiteral("Corvanta: Settings"),
            QSize(800, 680),
            StandaloneWindow::Style::fixed,
            /*reportsWhenBuilt*/ false,
            /*themedWhenBuilt*/ false,
            {},
        },
        services, parent)
{
}

QWidget* SettingsWindowManager::makeRootView()
{
    // SEAM(settings view): the tabbed settings view goes here; it follows
    // "selectedSettingsTab" by itself. Until then a stand-in names the tab.
    UserDefaults& defaults = m_services.defaults;
    auto tabText = [&defaults] {
        return QStringLiteral("Tab: ") + defaults.string(selectedTabKey).value_or(QStringLiteral("general"));
    };
    auto* view = new PlaceholderView(QStringLiteral("Settings"), tabText());
    connect(&defaults, &UserDefaults::changed, view, [view, tabText](const QString& key) {
        if (key == selectedTabKey)
            view->setDetail(tabText());
    });
    return view;
}

void SettingsWindowManager::showSettings(const std::optional<QString>& tab)
{
    if (tab)
        m_services.defaults.setString(selectedTabKey, *tab);
    StandaloneWindow* open = window();
    if (!open)
        open = buildWindow(makeRootView());
    m_services.coordinator.opened(open);
    open->bringForward();
}
