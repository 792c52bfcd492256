#include "app/WeeklyReportWindowManager.h"

#include "alerts/WeeklyReportEngine.h"
#include "views/report/WeeklyReportView.h"

WeeklyReportWindowManager& WeeklyReportWindowManager::shared()
{
    static WeeklyReportWindowManager manager(Services::shared());
    return manager;
}

WeeklyReportWindowManager::WeeklyReportWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: Weekly Health Report"), QSize(720, 720),
                     StandaloneWindow::Style::resizable, true, true, {} },
        services, parent)
{
}

QWidget* WeeklyReportWindowManager::makeReportView(SystemMonitor& monitor)
{
    return new WeeklyReportView(WeeklyReportEngine::generate(&monitor));
}

void WeeklyReportWindowManager::show(SystemMonitor& monitor)
{
    QWidget* view = makeReportView(monitor);
    if (StandaloneWindow* open = window())
        open->setRootView(view);
    else
        buildWindow(view);
    window()->bringForward();
}
