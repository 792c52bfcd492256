#pragma once

#include "alerts/WeeklyReport.h"

#include <QString>
#include <cstdint>
#include <optional>

class AppSettings;
class DatabaseManager;
class SystemMonitor;
class UserDefaults;

// Builds the weekly health report from the last seven days of stored history
// and the monitor's disk and battery values, and remembers when the user was
// last told about one ("lastWeeklyReportAt" in the user defaults, seconds
// since 1970). Synchronous; main thread.
namespace WeeklyReportEngine {

// The report window, seven days.
inline constexpr std::int64_t period = 604800;

// The monitor's values the report reads, named and measured as the monitor
// publishes them.
struct MonitorState {
    double diskFree = 0; // bytes
    std::optional<int> batteryHealth;
    std::optional<int> batteryCycleCount;
};

// The values as the monitor publishes them now.
MonitorState stateOf(const SystemMonitor& monitor);

// Never fails: without history the figures are zeros. Without a monitor
// (nullptr, none) the free disk is the window's lowest stored value and there
// is no battery.
WeeklyReport generate(const SystemMonitor* monitor);
WeeklyReport generate(const std::optional<MonitorState>& monitor);
WeeklyReport generate(const std::optional<MonitorState>& monitor, DatabaseManager& database);

// True when a report should be generated, marked and announced now: the
// preference is on, none was marked in the last seven days, and the window
// holds at least 30 rows spanning at least a day.
bool isReportDue();
bool isReportDue(const AppSettings& settings, const UserDefaults& defaults, DatabaseManager& database);

// Stores the current time under "lastWeeklyReportAt".
void markReported();
void markReported(UserDefaults& defaults);

// The headline of a health score.
QString headline(int healthScore);

} // namespace WeeklyReportEngine
