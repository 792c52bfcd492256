/*
 * Builds a manager's single window around a root view, centres it, restores any autosaved frame,
 * reports it to the coordinator and themes it. A queued observer of willClose then reports the
 * close. It lets the manager forget and delete the window, or deletes the window itself when the
 * manager is already gone.
 */
#include "app/StandaloneWindowManager.h"

#include "app/AppAppearance.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "app/WindowFrameAutosave.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"

StandaloneWindowManager::Services StandaloneWindowManager::Services::shared()
{
    return Services { StandaloneWindowActivationCoordinator::shared(), AppSettings::shared(), UserDefaults::standard() };
}

StandaloneWindowManager::StandaloneWindowManager(WindowSetup setup, Services services, QObject* parent)
    : QObject(parent), m_services(services), m_setup(std::move(setup))
{
}

StandaloneWindow* StandaloneWindowManager::buildWindow(QWidget* rootView)
{
    auto* window = new StandaloneWindow(m_setup.title, m_setup.contentSize, m_setup.style);
    window->setRootView(rootView);
    window->centre();
    if (!m_setup.autosaveName.isEmpty()) {
        WindowFrameAutosave::attach(window, m_setup.autosaveName, m_services.defaults);
        // A frame saved on another screen or beside other panels.
        window->keepWhole();
    }
    m_window = window;
    if (m_setup.reportsWhenBuilt)
        m_services.coordinator.opened(window);

    // Delivered from the event loop once the window has closed.
    QPointer<StandaloneWindowManager> self(this);
    // Captured apart from the manager, so the close still reaches the coordinator after the
    // manager has been destroyed.
    StandaloneWindowActivationCoordinator* coordinator = &m_services.coordinator;
    // Queued, so the handler runs after the close event has been handled. The window is the
    // context object, so the connection ends with the window.
    m_closeObserver = connect(
        window, &StandaloneWindow::willClose, window,
        [self, coordinator, window] {
            // Shown again before this ran: the close was undone.
            if (window->isVisible())
                return;
            coordinator->closed(window);
            if (self)
                self->windowWillClose(window);
            else
                window->deleteLater();
        },
        Qt::QueuedConnection);

    if (m_setup.themedWhenBuilt)
        AppAppearance::apply(window, m_services.settings.theme);
    return window;
}

void StandaloneWindowManager::windowWillClose(StandaloneWindow* closing)
{
    // The window is forgotten only when it is still the kept one, but it is always deleted later,
    // after the queued handler has returned.
    if (m_closeObserver)
        disconnect(m_closeObserver);
    m_closeObserver = {};
    if (m_window == closing)
        m_window = nullptr;
    closing->deleteLater();
    emit windowClosed();
}
