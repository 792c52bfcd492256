#include "app/AIInsightWindowManager.h"

#include "views/insight/AIInsightWindowView.h"

AIInsightWindowManager& AIInsightWindowManager::shared()
{
    static AIInsightWindowManager manager(Services::shared());
    return manager;
}

AIInsightWindowManager::AIInsightWindowManager(Services services, QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: AI Insight"), QSize(900, 700), StandaloneWindow::Style::resizable,
                     true, true, {} },
        services, parent)
{
}

QWidget* AIInsightWindowManager::makeRootView(SystemMonitor& monitor, const SelectedInsight& insight)
{
    return new AIInsightWindowView(monitor, insight);
}

void AIInsightWindowManager::show(SystemMonitor& monitor, const SelectedInsight& insight)
{
    StandaloneWindow* open = window();
    if (!open) {
        open = buildWindow(makeRootView(monitor, insight));
        open->fillPrimaryScreen();
    } else {
        open->setRootView(makeRootView(monitor, insight));
    }
    open->bringForward();
}
