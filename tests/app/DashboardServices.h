#pragma once

#include "QuietBluetooth.h"
#include "alerts/FakeNotificationCenter.h"
#include "alerts/NotificationManager.h"
#include "alerts/SmartAlertMonitor.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "support/FakeClock.h"

#include <QTemporaryDir>
#include <vector>

// What a dashboard is built on in tests: a fake clock, a monitor on fake
// samplers with settings of its own, notifications that go nowhere, the smart
// alert monitor without anomalies, a quiet Bluetooth monitor and a history
// store on a fresh temporary file.
struct DashboardServices {
    testsupport::FakeClock clock;
    monitortest::MonitorHarness harness;
    SystemMonitor& monitor = harness.start(false);
    AppSettings& settings = harness.settings;
    FakeNotificationCenter center;
    NotificationManager notifications { center, settings };
    SmartAlertMonitor alerts { notifications, [] { return std::vector<Anomaly>(); } };
    QuietBluetooth bluetooth { settings };
    QTemporaryDir folder;
    DatabaseManager database { folder.filePath(QStringLiteral("history.sqlite")) };
};
