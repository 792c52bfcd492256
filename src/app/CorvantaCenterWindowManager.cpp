/*
 * Keeps one Center window for the whole run: shared() builds the manager on first use, and show()
 * either reuses the open window or builds one around a new CorvantaCenterView. The navigation
 * model belongs to the manager, not the view, so each new window starts on the last selected
 * section.
 */
#include "app/CorvantaCenterWindowManager.h"

#include "app/StandaloneWindowActivationCoordinator.h"
#include "views/center/CorvantaCenterView.h"

const QString CorvantaCenterWindowManager::autosaveName = QStringLiteral("CorvantaCenterWindow");

CorvantaCenterWindowManager& CorvantaCenterWindowManager::shared()
{
    // A function-local static, built on the first call and kept until exit, so m_navigation
    // outlives every window.
    static CorvantaCenterWindowManager manager(Services::shared(), CorvantaCenterServices::shared());
    return manager;
}

CorvantaCenterWindowManager::CorvantaCenterWindowManager(Services services, CorvantaCenterServices viewServices,
                                                         QObject* parent)
    : StandaloneWindowManager(WindowSetup { QStringLiteral("Corvanta Center"), contentSize,
                                            StandaloneWindow::Style::resizable, true, true, autosaveName },
                              services, parent)
    , m_viewServices(std::move(viewServices))
{
}

CorvantaCenterView* CorvantaCenterWindowManager::rootView() const
{
    StandaloneWindow* open = window();
    return open ? qobject_cast<CorvantaCenterView*>(open->rootView()) : nullptr;
}

void CorvantaCenterWindowManager::show(SystemMonitor& monitor, CorvantaCenterSection section)
{
    StandaloneWindowActivationCoordinator::requireMainThread();
    // Set before either branch, so an open window follows the new section and a new view starts on
    // it.
    m_navigation.selection = section;
    if (StandaloneWindow* open = window()) {
        // The coordinator hears of the reused window before it is raised, as it would for a fresh
        // one.
        m_services.coordinator.opened(open);
        open->bringForward();
        return;
    }
    // The view shares m_navigation by reference; closing the window leaves the selection in place.
    StandaloneWindow* built = buildWindow(new CorvantaCenterView(monitor, m_navigation, m_viewServices));
    built->setPreferredMinimumSize(minimumSize);
    // Centred after the saved frame is in place: the saved size, in the middle.
    built->centre();
    built->bringForward();
}
