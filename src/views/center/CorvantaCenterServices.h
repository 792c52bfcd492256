#pragma once

#include <functional>

class AIQuotaStore;
class AppSettings;
class DatabaseManager;
class QThreadPool;
class SystemMonitor;
class UserDefaults;

// What the Center's sections work with. Tests hand in a temporary store,
// their own settings and a pool they can wait for.
struct CorvantaCenterServices {
    DatabaseManager& database;
    AppSettings& settings;
    UserDefaults& defaults;
    AIQuotaStore& quotaStore;
    // Where the sections load the store; null: their shared low-priority pools.
    QThreadPool* loadPool = nullptr;
    // Opens the weekly report window; empty: the shared window manager's.
    std::function<void(SystemMonitor&)> openWeeklyReport;

    // The process-wide ones.
    static CorvantaCenterServices shared();
};
