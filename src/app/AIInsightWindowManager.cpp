/*
 * Shows the AI insight window: the first request builds it, and later requests swap in a new root
 * view built from the monitor, the selected insight and the stored dependencies.
 */
#include "app/AIInsightWindowManager.h"

#include "services/AIExplainerService.h"
#include "services/AIQuotaStore.h"
#include "views/insight/AIInsightWindowView.h"

AIInsightWindowManager& AIInsightWindowManager::shared()
{
    // Created on first call; the dependencies come from a lambda invoked immediately, pointing at
    // the shared explainer, the quota store and the presenter's system-facts function.
    static AIInsightWindowManager manager(Services::shared(), [] {
        AIInsightDependencies dependencies;
        dependencies.explainer = &AIExplainerService::shared();
        dependencies.quotaStore = &AIQuotaStore::shared();
        dependencies.systemFacts = &AIInsightPresenter::currentSystemContextFacts;
        return dependencies;
    }());
    return manager;
}

AIInsightWindowManager::AIInsightWindowManager(Services services, AIInsightDependencies dependencies,
                                               QObject* parent)
    : StandaloneWindowManager(
        WindowSetup { QStringLiteral("Corvanta: AI Insight"), QSize(900, 700), StandaloneWindow::Style::resizable,
                     true, true, {} },
        services, parent)
    , m_dependencies(std::move(dependencies))
{
}

QWidget* AIInsightWindowManager::makeRootView(SystemMonitor& monitor, const SelectedInsight& insight)
{
    return new AIInsightWindowView(monitor, insight, m_dependencies);
}

void AIInsightWindowManager::show(SystemMonitor& monitor, const SelectedInsight& insight)
{
    // Screen placement happens only when the window is first built; a reused window keeps its
    // frame.
    StandaloneWindow* open = window();
    if (!open) {
        open = buildWindow(makeRootView(monitor, insight));
        open->fillPrimaryScreen();
    } else {
        open->setRootView(makeRootView(monitor, insight));
    }
    open->bringForward();
}
