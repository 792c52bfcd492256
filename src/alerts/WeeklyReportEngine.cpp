/*
 * Builds the weekly report by reading seven-day aggregates from the history database and taking
 * disk and battery figures from a monitor snapshot when one is given. It grades CPU, memory, disk
 * and battery into insights with penalties, then subtracts those penalties from 100 to get the
 * score and headline. Overloads without collaborators fall through to the shared database,
 * settings and defaults. isReportDue and markReported share the stored last-report time, so
 * marking a report blocks the next one for seven days.
 */
#include "alerts/WeeklyReportEngine.h"

#include "common/Clock.h"
#include "common/NumberFormat.h"
#include "history/DatabaseManager.h"
#include "monitoring/SystemMonitor.h"
#include "platform/RunningSystem.h"
#include "platform/UserDefaults.h"
#include "settings/AppSettings.h"

#include <algorithm>

namespace WeeklyReportEngine {

namespace {

using Insight = WeeklyReport::ReportInsight;
using Severity = Insight::Severity;

// Read by isReportDue and written by markReported; both must use this same key.
const QString kLastReportKey = QStringLiteral("lastWeeklyReportAt");
constexpr double kDay = 86400.0;
// Matches WeeklyReport::hasSufficientData, which accepts more than 29 rows.
constexpr std::int64_t kMinimumSamples = 30;

double secondsSince1970(const QDateTime& date)
{
    // Milliseconds since the epoch divided down to fractional seconds, the unit stored under the
    // last-report key.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

QString whole(double value)
{
    return NumberFormat::fixed(value, 0);
}

// Pairs an insight with the points it takes off the score of 100.
struct Graded {
    Insight insight;
    int penalty;
};

Graded cpuInsight(double avg, double peak)
{
    // Only the average picks the grade; the peak appears in the text alone. Bounds are strict: an
    // average of exactly 60 is a notice, and exactly 35 is good.
    if (avg > 60) {
        return { { Severity::warning, QStringLiteral("Sustained high CPU"),
                   QStringLiteral("CPU averaged ") + whole(avg) + QStringLiteral("% this week and peaked at ")
                       + whole(peak) + QStringLiteral("%. Something has been keeping your ")
                       + RunningSystem::machineNoun() + QStringLiteral(" busy \u2014 check the top processes.") },
                 25 };
    }
    if (avg > 35) {
        return { { Severity::notice, QStringLiteral("Moderate CPU load"),
                   QStringLiteral("CPU averaged ") + whole(avg) + QStringLiteral("%, with peaks to ") + whole(peak)
                       + QStringLiteral("%. Normal for heavier workloads.") },
                 10 };
    }
    return { { Severity::good, QStringLiteral("CPU stayed healthy"),
               QStringLiteral("CPU load was low all week, averaging ") + whole(avg) + QStringLiteral("%.") },
             0 };
}

Graded memoryInsight(double avg, double peak)
{
    // Either condition is enough: a week averaging 20% with one peak of 95% still grades as a
    // warning with penalty 25.
    if (peak > 90 || avg > 60) {
        return { { Severity::warning, QStringLiteral("Memory under pressure"),
                   QStringLiteral("Memory pressure averaged ") + whole(avg) + QStringLiteral("% and peaked at ")
                       + whole(peak)
                       + QStringLiteral("%. You may benefit from closing heavy apps sooner \u2014 or more RAM headroom.") },
                 25 };
    }
    if (avg > 40) {
        return { { Severity::notice, QStringLiteral("Memory moderately used"),
                   QStringLiteral("Memory pressure averaged ") + whole(avg) + QStringLiteral("% this week.") },
                 10 };
    }
    return { { Severity::good, QStringLiteral("Memory stayed comfortable"),
               QStringLiteral("Memory pressure remained low, averaging ") + whole(avg) + QStringLiteral("%.") },
             0 };
}

Graded diskInsight(double gigabytes)
{
    // Bounds are strict: exactly 15 GB is a notice and exactly 40 GB is good.
    if (gigabytes < 15) {
        return { { Severity::critical, QStringLiteral("Disk almost full"),
                   QStringLiteral("Only ") + whole(gigabytes) + QStringLiteral(" GB free. ") + RunningSystem::name()
                       + QStringLiteral(" needs free space to run well \u2014 clear some room soon.") },
                 20 };
    }
    if (gigabytes < 40) {
        return { { Severity::notice, QStringLiteral("Disk getting tight"),
                   whole(gigabytes) + QStringLiteral(" GB free. Keep an eye on your storage.") },
                 8 };
    }
    return { { Severity::good, QStringLiteral("Plenty of disk space"),
               whole(gigabytes) + QStringLiteral(" GB free on your startup disk.") },
             0 };
}

Graded batteryInsight(int health, const std::optional<int>& cycles)
{
    // The cycle count is appended in parentheses only when known, so the detail reads the same way
    // with or without it.
    const QString start = QStringLiteral("Battery health is at ") + QString::number(health) + QLatin1Char('%')
        + (cycles ? QStringLiteral(" (") + NumberFormat::counted(*cycles, u"cycle", u"cycles") + QLatin1Char(')')
                    : QString());
    // Exactly 80 grades as a notice and exactly 90 as good.
    if (health < 80) {
        return { { Severity::warning, QStringLiteral("Battery is wearing down"),
                   start + QStringLiteral(". Below 80% a service check is recommended.") },
                 15 };
    }
    if (health < 90)
        return { { Severity::notice, QStringLiteral("Battery aging normally"), start + QLatin1Char('.') }, 5 };
    return { { Severity::good, QStringLiteral("Battery is healthy"), start + QLatin1Char('.') }, 0 };
}

} // namespace

// Bounds are inclusive: a score of 85 is a great week, 65 ran well, and 40 is a busy week;
// anything lower struggled.
QString headline(int healthScore)
{
    const QString machine = RunningSystem::machineNoun();
    if (healthScore >= 85)
        return QStringLiteral("Your ") + machine + QStringLiteral(" had a great week.");
    if (healthScore >= 65)
        return QStringLiteral("Your ") + machine + QStringLiteral(" ran well, with a few things to watch.");
    if (healthScore >= 40)
        return QStringLiteral("A busy week \u2014 a few areas need attention.");
    return QStringLiteral("Your ") + machine + QStringLiteral(" struggled this week. Let's fix a few things.");
}

MonitorState stateOf(const SystemMonitor& monitor)
{
    // Copies the current values, so the report does not read the monitor again later.
    return { monitor.diskFree.get(), monitor.batteryHealth.get(), monitor.batteryCycleCount.get() };
}

WeeklyReport generate(const SystemMonitor* monitor)
{
    // A null monitor becomes no snapshot, so disk falls back to the stored minimum and battery
    // stays empty.
    return generate(monitor ? std::optional<MonitorState>(stateOf(*monitor)) : std::nullopt);
}

WeeklyReport generate(const std::optional<MonitorState>& monitor)
{
    return generate(monitor, DatabaseManager::shared());
}

WeeklyReport generate(const std::optional<MonitorState>& monitor, DatabaseManager& database)
{
    WeeklyReport report;
    report.generatedAt = Clock::shared().now();
    // When absent, the count and averages keep their zero defaults.
    const auto stats = database.weeklyStats(period);

    // Without stats, the window is the full seven days ending at generation time.
    report.periodStart = stats ? stats->earliest : report.generatedAt.addSecs(-period);
    report.periodEnd = stats ? stats->latest : report.generatedAt;
    if (stats) {
        report.sampleCount = stats->sampleCount;
        report.avgCPU = stats->avgCPU;
        report.peakCPU = stats->peakCPU;
        report.avgPressure = stats->avgPressure;
        report.peakPressure = stats->peakPressure;
    }
    // Clamped at zero in case the earliest time lies after the latest; for example, samples 3.5
    // days apart give 302400 s / 86400 = 3.5.
    report.daysOfData
        = std::max(static_cast<double>(report.periodStart.msecsTo(report.periodEnd)) / 1000.0, 0.0) / kDay;

    // The monitor's value wins even when it is 0; with neither a monitor nor stats, the disk reads
    // 0 GB and grades critical.
    const double diskFreeBytes = monitor ? monitor->diskFree : stats ? stats->minDiskFree : 0.0;
    report.currentDiskFreeGB = diskFreeBytes / 1000000000.0;
    // Uptime seconds divided by 3600 to give hours.
    report.systemUptimeHours = Clock::shared().uptime() / 3600.0;
    // Battery values come only from the monitor; the stats carry none.
    if (monitor) {
        report.batteryHealth = monitor->batteryHealth;
        report.batteryCycles = monitor->batteryCycleCount;
    }

    // This order fixes the order of the insights in the report.
    std::vector<Graded> graded { cpuInsight(report.avgCPU, report.peakCPU),
                                 memoryInsight(report.avgPressure, report.peakPressure),
                                 diskInsight(report.currentDiskFreeGB) };
    // Battery is graded only when health is known; a cycle count alone is not enough.
    if (report.batteryHealth)
        graded.push_back(batteryInsight(*report.batteryHealth, report.batteryCycles));

    // At worst 25+25+20+15 = 85 points come off, so the score never drops below 15. For example,
    // CPU averaging 40 (10), memory peaking at 95 (25), 30 GB free (8) and no battery give 57, a
    // busy week.
    int score = 100;
    for (const Graded& g : graded) {
        report.insights.append(g.insight);
        score -= g.penalty;
    }
    report.healthScore = score;
    report.headline = headline(score);
    return report;
}

bool isReportDue()
{
    return isReportDue(AppSettings::shared(), UserDefaults::standard(), DatabaseManager::shared());
}

bool isReportDue(const AppSettings& settings, const UserDefaults& defaults, DatabaseManager& database)
{
    // The preference is checked first, so a disabled report never reads the defaults or the
    // database.
    if (!settings.weeklyReportEnabled.get())
        return false;
    const double now = secondsSince1970(Clock::shared().now());
    // A stored value of 0 or less is treated as no earlier report.
    const double last = defaults.doubleValue(kLastReportKey);
    // A time in the future counts as recent, so it blocks until a week after it.
    if (last > 0 && now - last < static_cast<double>(period))
        return false;
    // Queried only once the week since the last report has passed.
    const auto stats = database.weeklyStats(period);
    if (!stats || stats->sampleCount < kMinimumSamples)
        return false;
    // The span is measured from the window's oldest sample to now, not to the newest sample: 40
    // rows starting 20 hours ago still return false.
    return now - secondsSince1970(stats->earliest) >= kDay;
}

void markReported()
{
    markReported(UserDefaults::standard());
}

void markReported(UserDefaults& defaults)
{
    // Records now in seconds, so isReportDue returns false for the next 604800 seconds.
    defaults.setDouble(kLastReportKey, secondsSince1970(Clock::shared().now()));
}

} // namespace WeeklyReportEngine
