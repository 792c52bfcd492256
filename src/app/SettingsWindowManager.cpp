/*
 * Keeps one settings window, built on first request from a SettingsView over the shared services.
 * Each showSettings call first stores any requested tab in the defaults the view follows, then
 * brings the window forward.
 */
#include "app/SettingsWindowManager.h"

#include "app/StandaloneWindowActivationCoordinator.h"
#include "platform/UserDefaults.h"
#include "services/AIQuotaStore.h"
#include "views/settings/SettingsView.h"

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
            /*themedWhenBuilt*/ true,
            {},
        },
        services, parent)
{
}

QWidget* SettingsWindowManager::makeRootView()
{
    // The view follows "selectedSettingsTab" by itself.
    return new SettingsView(SettingsView::Services { m_services.settings, m_services.defaults, AIQuotaStore::shared() },
                            /*isEmbedded*/ false);
}

bool SettingsWindowManager::showSettings(const std::optional<QString>& tab, const QRect& keepClear)
{
    // The tab is stored before the window is built, so a new view opens on it and an open one
    // switches to it.
    if (tab)
        m_services.defaults.setString(selectedTabKey, *tab);
    StandaloneWindow* open = window();
    if (!open)
        open = buildWindow(makeRootView());
    // A null keepClear skips placement and counts as clear. Otherwise the result is whether
    // placeBeside found room, and the window is still shown either way.
    const bool clear = keepClear.isNull() || open->placeBeside(keepClear);
    m_services.coordinator.opened(open);
    open->bringForward();
    return clear;
}
