#include "app/WeeklyReportWindowManager.h"

#include "alerts/WeeklyReportEngine.h"
#include "app/PlaceholderView.h"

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
    const WeeklyReport report = WeeklyReportEngine::generate(&monitor);
    // SEAM(weekly report view): new WeeklyReportView(report).
    return new PlaceholderView(QStringLiteral("Weekly Health Report"),
                               report.headline + QStringLiteral(" Health score: ")
                                   + QString::number(report.healthScore) + QStringLiteral("/100"));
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
