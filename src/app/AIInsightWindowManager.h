#pragma once

#include "app/StandaloneWindowManager.h"
#include "views/insight/AIInsightViewModel.h"

class SystemMonitor;
class SelectedInsight;

// Owns the AI insight window.
class AIInsightWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    // The program's: the shared client and store, and the facts of this
    // machine with the program's own Bluetooth monitor.
    static AIInsightWindowManager& shared();
    // Every window it builds works with these collaborators.
    AIInsightWindowManager(Services services, AIInsightDependencies dependencies, QObject* parent = nullptr);

    // Builds the window for the request when none is open (placed on the
    // primary screen's usable area); an open window gets a new view for the
    // request, its frame unchanged. Then shows it in front.
    void show(SystemMonitor& monitor, const SelectedInsight& insight);

private:
    QWidget* makeRootView(SystemMonitor& monitor, const SelectedInsight& insight);

    AIInsightDependencies m_dependencies;
};
