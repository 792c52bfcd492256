/*
 * show() brings the open incident timeline window forward, or builds one around an
 * IncidentTimelineView that reads the shared database and the services' settings. The window's
 * frame is kept under autosaveName. shared() builds the manager on its first call.
 */
#include "app/IncidentTimelineWindowManager.h"

#include "history/DatabaseManager.h"
#include "views/incidents/IncidentTimelineView.h"

const QString IncidentTimelineWindowManager::autosaveName = QStringLiteral("IncidentTimelineWindow");

IncidentTimelineWindowManager& IncidentTimelineWindowManager::shared()
{
    static IncidentTimelineWindowManager manager(Services::shared());
    return manager;
}

IncidentTimelineWindowManager::IncidentTimelineWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: Incident Timeline"), QSize(1120, 760),
                     StandaloneWindow::Style::resizable, true, true, autosaveName },
        services, parent)
{
}

QWidget* IncidentTimelineWindowManager::makeRootView()
{
    return new IncidentTimelineView(DatabaseManager::shared(), m_services.settings);
}

void IncidentTimelineWindowManager::show()
{
    StandaloneWindow* open = window();
    // Unlike the history window, no screen fitting happens here: the default size and the stored
    // frame decide where a new window goes.
    if (!open)
        open = buildWindow(makeRootView());
    open->bringForward();
}
