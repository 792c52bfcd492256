#pragma once

#include "views/kit/WindowNavigator.h"

// Opens what the views ask for through the application delegate's popover
// and the shared window managers.
class ShellWindowNavigator final : public WindowNavigator {
public:
    void closePopover() override;
    void showCenter(SystemMonitor& monitor, CorvantaCenterSection section) override;
    void showInsight(SystemMonitor& monitor, const SelectedInsight& insight) override;
    void showSettings(const std::optional<QString>& tab) override;
    void showProcesses(SystemMonitor& monitor) override;
    void showAllProcesses() override;
    void showWeeklyReport(SystemMonitor& monitor) override;
};
