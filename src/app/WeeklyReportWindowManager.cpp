#include "app/WeeklyReportWindowManager.h"

#include "app/PlaceholderView.h"

WeeklyReportWindowManager& WeeklyReportWindowManager::shared()
{
    static WeeklyReportWindowManager manager(Services::shared());
    return manager;
}

WeeklyReportWindowManager::WeeklyReportWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSpec { QStringLiteral("Corvanta: Weekly Health Report"), QSize(720, 720),
                     StandaloneWindow::Style::resizable, true, true, {} },
        services, parent)
{
}

QWidget* WeeklyReportWindowManager::makeReportView(SystemMonitor& monitor)
{
    // SEAM(weekly report): new WeeklyReportView(WeeklyReportEngine::generate(monitor)).
    (void)monitor;
    return new PlaceholderView(QStringLiteral("Weekly Health Report"));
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
