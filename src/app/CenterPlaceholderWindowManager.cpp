/*
 * Shows one placeholder Center window through the standalone-window base: show() reuses the open
 * window or builds one around a PlaceholderView, then writes the section into its detail and
 * brings it forward.
 */
#include "app/CenterPlaceholderWindowManager.h"

#include "app/PlaceholderView.h"
#include "app/StandaloneWindowActivationCoordinator.h"

CenterPlaceholderWindowManager& CenterPlaceholderWindowManager::shared()
{
    static CenterPlaceholderWindowManager manager(Services::shared());
    return manager;
}

CenterPlaceholderWindowManager::CenterPlaceholderWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta Center"), QSize(1280, 820), StandaloneWindow::Style::resizable, true,
                     true, QStringLiteral("CorvantaCenterWindow") },
        services, parent)
{
}

void CenterPlaceholderWindowManager::show(SystemMonitor* monitor, const QString& section)
{
    (void)monitor;
    StandaloneWindow* open = window();
    // An open window is reported to the coordinator again on each show; a new one gets a 1180×720
    // minimum.
    if (open) {
        m_services.coordinator.opened(open);
    } else {
        open = buildWindow(new PlaceholderView(QStringLiteral("Corvanta Center")));
        open->setMinimumSize(1180, 720);
    }
    // With the default section this reads "Section: overview".
    if (auto* view = qobject_cast<PlaceholderView*>(open->rootView()))
        view->setDetail(QStringLiteral("Section: ") + section);
    open->bringForward();
}
