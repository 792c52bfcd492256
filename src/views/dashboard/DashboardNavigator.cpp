#include "views/dashboard/DashboardNavigator.h"

#include "app/AIInsightWindowManager.h"
#include "app/AppDelegate.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/DashboardPopover.h"
#include "app/SettingsWindowManager.h"

namespace {

class ShellNavigator final : public DashboardNavigator {
public:
    void closePopover() override
    {
        if (AppDelegate* delegate = AppDelegate::current(); delegate && delegate->popover())
            delegate->popover()->performClose();
    }
    void showCenter(SystemMonitor& monitor, const QString& section) override
    {
        CorvantaCenterWindowManager::shared().show(
            monitor, CorvantaCenterSections::fromRawValue(section).value_or(CorvantaCenterSection::overview));
    }
    void showInsight(SystemMonitor& monitor, const SelectedInsight& insight) override
    {
        AIInsightWindowManager::shared().show(monitor, insight);
    }
    void showSettings(const std::optional<QString>& tab) override { SettingsWindowManager::shared().showSettings(tab); }
};

} // namespace

void DashboardNavigator::go(SystemMonitor& monitor, const DashboardDestination& destination)
{
    if (destination.closesPopover)
        closePopover();
    switch (destination.kind) {
    case DashboardDestination::Kind::center: showCenter(monitor, destination.centerSection); break;
    case DashboardDestination::Kind::insight:
        if (destination.insight)
            showInsight(monitor, *destination.insight);
        break;
    case DashboardDestination::Kind::settings: showSettings(std::nullopt); break;
    case DashboardDestination::Kind::nothing: break;
    }
}

DashboardNavigator& DashboardNavigator::shell()
{
    static ShellNavigator navigator;
    return navigator;
}
