#pragma once

#include "QuietBluetooth.h"
#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "alerts/SmartAlertMonitor.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "support/FakeClock.h"
#include "views/dashboard/DashboardNavigator.h"
#include "views/dashboard/DashboardView.h"
#include "views/dashboard/RecordingExportFailures.h"
#include "views/kit/SessionCsvExport.h"

#include <QCoreApplication>
#include <memory>

#include <QTemporaryDir>
#include <vector>

// What a dashboard is built on in tests: a fake clock, a monitor on fake
// samplers with settings of its own, notifications that go nowhere, the smart
// alert monitor without anomalies (fed by the monitor's cycles), failed
// exports said through those notifications, a quiet
// Bluetooth monitor and a history store on a fresh temporary file.
// A navigator that goes nowhere.
class QuietNavigator final : public DashboardNavigator {
public:
    void closePopover() override { }
    void showCenter(SystemMonitor&, const QString&) override { }
    void showInsight(SystemMonitor&, const SelectedInsight&) override { }
    void showSettings(const std::optional<QString>&) override { }
};

struct DashboardServices {
    testsupport::FakeClock clock;
    monitortest::MonitorHarness harness;
    AppSettings& settings = harness.settings;
    FakeNotificationCenter center;
    NotificationManager notifications { center, settings };
    RecordingExportFailures exportFailures { &notifications };
    SmartAlertMonitor alerts { notifications, [] { return std::vector<Anomaly>(); } };
    SystemMonitor& monitor = startMonitor();
    QuietBluetooth bluetooth { settings };
    QTemporaryDir folder;
    DatabaseManager database { folder.filePath(QStringLiteral("history.sqlite")) };

    // A dashboard of the given style on these services, shown at its own
    // size; whether a process exists is the live system's answer unless given,
    // and the history store is `store` where one is given.
    std::unique_ptr<DashboardView> showDashboard(DashboardStyle style, DashboardNavigator& navigator,
                                                 SaveFileDialog& saveDialog,
                                                 std::function<bool(std::int64_t)> processExists = {},
                                                 DatabaseManager* store = nullptr)
    {
        settings.dashboardStyle = style;
        DashboardView::Services services;
        services.settings = &settings;
        services.alerts = &alerts;
        services.bluetooth = bluetooth.monitor.get();
        services.navigator = &navigator;
        services.database = store ? store : &database;
        services.saveDialog = &saveDialog;
        services.exportFailures = &exportFailures;
        services.processExists = std::move(processExists);
        auto view = std::make_unique<DashboardView>(monitor, services);
        view->resize(view->sizeHint());
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

private:
    SystemMonitor& startMonitor()
    {
        harness.collaborators.alerts = std::shared_ptr<MonitorSmartAlerts>(std::shared_ptr<void>(), &alerts);
        return harness.start(false);
    }
};
