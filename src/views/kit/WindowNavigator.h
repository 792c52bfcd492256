#pragma once

#include "views/center/CorvantaCenterSection.h"

#include <QString>
#include <optional>

class SelectedInsight;
class SystemMonitor;

// The popover and the windows that views open. Views ask through this
// interface and never reach the application shell themselves; the shell
// implements it over its window managers.
class WindowNavigator {
public:
    virtual ~WindowNavigator() = default;

    // Closes the popover that shows the dashboard (which drops the dashboard).
    virtual void closePopover() = 0;
    virtual void showCenter(SystemMonitor& monitor, CorvantaCenterSection section) = 0;
    virtual void showInsight(SystemMonitor& monitor, const SelectedInsight& insight) = 0;
    // The settings window; without a tab it keeps the tab last shown.
    virtual void showSettings(const std::optional<QString>& tab) = 0;
    virtual void showProcesses(SystemMonitor& monitor) = 0;
    // The All Processes window over the running program's own monitor, for
    // views that hold none.
    virtual void showAllProcesses() = 0;
    virtual void showWeeklyReport(SystemMonitor& monitor) = 0;

    // Through the application delegate's popover and the shared window
    // managers; defined by the shell.
    static WindowNavigator& shell();
};
