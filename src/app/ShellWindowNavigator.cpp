/*
 * Serves the views' WindowNavigator requests. Some go to a shared window manager. Closing the
 * popover, opening settings and showing all processes go to the current application delegate.
 * WindowNavigator::shell returns one navigator, created on first call.
 */
#include "app/ShellWindowNavigator.h"

#include "app/AIInsightWindowManager.h"
#include "app/AppDelegate.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/DashboardPopover.h"
#include "app/ExtendedProcessWindowManager.h"
#include "app/SettingsWindowManager.h"
#include "app/WeeklyReportWindowManager.h"

void ShellWindowNavigator::closePopover()
{
    // Does nothing when there is no delegate or it has no popover.
    if (AppDelegate* delegate = AppDelegate::current(); delegate && delegate->popover())
        delegate->popover()->performClose();
}

void ShellWindowNavigator::showCenter(SystemMonitor& monitor, CorvantaCenterSection section)
{
    CorvantaCenterWindowManager::shared().show(monitor, section);
}

void ShellWindowNavigator::showInsight(SystemMonitor& monitor, const SelectedInsight& insight)
{
    AIInsightWindowManager::shared().show(monitor, insight);
}

void ShellWindowNavigator::showSettings(const std::optional<QString>& tab)
{
    // Placed as the menu and the keyboard place them: beside the dashboard.
    if (AppDelegate* delegate = AppDelegate::current())
        delegate->openSettings(tab);
    else
        SettingsWindowManager::shared().showSettings(tab);
}

void ShellWindowNavigator::showProcesses(SystemMonitor& monitor)
{
    ExtendedProcessWindowManager::shared().show(monitor);
}

void ShellWindowNavigator::showAllProcesses()
{
    // Without a delegate the request is dropped.
    if (AppDelegate* delegate = AppDelegate::current())
        delegate->showAllProcesses();
}

void ShellWindowNavigator::showWeeklyReport(SystemMonitor& monitor)
{
    WeeklyReportWindowManager::shared().show(monitor);
}

WindowNavigator& WindowNavigator::shell()
{
    // A function-local static, so every caller shares this single instance.
    static ShellWindowNavigator navigator;
    return navigator;
}
