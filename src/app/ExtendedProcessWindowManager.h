#pragma once

#include "app/StandaloneWindowManager.h"

class SystemMonitor;

// Owns the all-processes window.
class ExtendedProcessWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static ExtendedProcessWindowManager& shared();
    explicit ExtendedProcessWindowManager(Services services, QObject* parent = nullptr);

    // Builds the window when none is open (an open one keeps its view), then
    // on every call gives it the primary screen's usable area and shows it in
    // front.
    void show(SystemMonitor& monitor);

private:
    QWidget* makeRootView(SystemMonitor& monitor);
};
