#pragma once

#include "app/StandaloneWindowManager.h"

class SystemMonitor;

// Owns the weekly report window. Every request generates a fresh report.
class WeeklyReportWindowManager final : public StandaloneWindowManager {
    Q_OBJECT
public:
    static WeeklyReportWindowManager& shared();
    explicit WeeklyReportWindowManager(Services services, QObject* parent = nullptr);

    // Generates a report from the monitor; builds the window for it, or gives
    // the open window a view of the new report; shows it in front.
    void show(SystemMonitor& monitor);

private:
    QWidget* makeReportView(SystemMonitor& monitor);
};
