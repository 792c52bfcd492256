/*
 * Turns a DashboardDestination into calls on a navigator, and supplies the shell's navigator,
 * which forwards every call to WindowNavigator::shell().
 */
#include "views/dashboard/DashboardNavigator.h"

#include "views/kit/WindowNavigator.h"

namespace {

class ShellNavigator final : public DashboardNavigator {
public:
    void closePopover() override { WindowNavigator::shell().closePopover(); }
    void showCenter(SystemMonitor& monitor, const QString& section) override
    {
        // A section name that fromRawValue does not recognize opens the overview.
        WindowNavigator::shell().showCenter(
            monitor, CorvantaCenterSections::fromRawValue(section).value_or(CorvantaCenterSection::overview));
    }
    void showInsight(SystemMonitor& monitor, const SelectedInsight& insight) override
    {
        WindowNavigator::shell().showInsight(monitor, insight);
    }
    void showSettings(const std::optional<QString>& tab) override { WindowNavigator::shell().showSettings(tab); }
};

} // namespace

void DashboardNavigator::go(SystemMonitor& monitor, const DashboardDestination& destination)
{
    // The popover is closed before anything is opened.
    if (destination.closesPopover)
        closePopover();
    switch (destination.kind) {
    case DashboardDestination::Kind::center: showCenter(monitor, destination.centerSection); break;
    case DashboardDestination::Kind::insight:
        // An insight destination that carries no insight opens nothing, though the popover may
        // already be closed.
        if (destination.insight)
            showInsight(monitor, *destination.insight);
        break;
    case DashboardDestination::Kind::settings: showSettings(std::nullopt); break;
    case DashboardDestination::Kind::nothing: break;
    }
}

DashboardNavigator& DashboardNavigator::shell()
{
    // Built on the first call and shared by every later caller.
    static ShellNavigator navigator;
    return navigator;
}
