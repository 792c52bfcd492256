#pragma once

#include "views/dashboard/DashboardPresenter.h"

#include <QString>
#include <optional>

class SelectedInsight;
class SystemMonitor;

// Where the dashboard's actions lead: the popover it sits in and the windows
// it opens. The shell's navigator goes through the window managers; tests
// hand in their own and see what opened.
class DashboardNavigator {
public:
    virtual ~DashboardNavigator() = default;

    // Closes the popover that shows the dashboard (which drops the dashboard).
    virtual void closePopover() = 0;
    // The Center window on a section: "overview", "incidents" or "history".
    virtual void showCenter(SystemMonitor& monitor, const QString& section) = 0;
    virtual void showInsight(SystemMonitor& monitor, const SelectedInsight& insight) = 0;
    // The settings window; without a tab it keeps the tab last shown.
    virtual void showSettings(const std::optional<QString>& tab) = 0;

    // Closes the popover first when the destination says so, then opens it.
    void go(SystemMonitor& monitor, const DashboardDestination& destination);

    // Through the application delegate's popover and the shared window managers.
    static DashboardNavigator& shell();
};
