#include "app/IncidentTimelineWindowManager.h"

#include "app/PlaceholderView.h"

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
    // SEAM(incident timeline view): new IncidentTimelineView().
    return new PlaceholderView(QStringLiteral("Incident Timeline"));
}

void IncidentTimelineWindowManager::show()
{
    StandaloneWindow* open = window();
    if (!open)
        open = buildWindow(makeRootView());
    open->bringForward();
}
