#pragma once

#include "app/StandaloneWindowManager.h"

class SystemMonitor;
class SelectedInsight;

// Owns the AI insight window.
class AIInsightWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static AIInsightWindowManager& shared();
    explicit AIInsightWindowManager(Services services, QObject* parent = nullptr);

    // Builds the window for the request when none is open (placed on the
    // primary screen's usable area); an open window gets a new view for the
    // request, its frame unchanged. Then shows it in front.
    void show(SystemMonitor& monitor, const SelectedInsight& insight);

private:
    QWidget* makeRootView(SystemMonitor& monitor, const SelectedInsight& insight);
};
