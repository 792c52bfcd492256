#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

// The week's health report: a score out of 100, a headline, the week's
// averages and peaks, and up to four graded insights (CPU, memory, disk,
// battery). Made by WeeklyReportEngine::generate and never changed.
struct WeeklyReport {
    // One graded observation of the week.
    struct ReportInsight {
        enum class Severity { good, notice, warning, critical };

        // Draws a fresh id: two insights with equal texts are still two items.
        ReportInsight(Severity severity, QString title, QString detail);

        QUuid id;
        Severity severity;
        QString title;
        QString detail;
    };

    QDateTime generatedAt;
    QDateTime periodStart;         // the oldest stored sample of the window, else generatedAt − 7 days
    QDateTime periodEnd;           // the newest stored sample of the window, else generatedAt
    std::int64_t sampleCount = 0;  // stored history rows in the window
    double daysOfData = 0;         // periodEnd − periodStart in days, never negative
    double avgCPU = 0;             // percent
    double peakCPU = 0;            // percent
    double avgPressure = 0;        // percent
    double peakPressure = 0;       // percent
    double currentDiskFreeGB = 0;  // bytes / 1000000000
    double systemUptimeHours = 0;
    std::optional<int> batteryHealth; // percent
    std::optional<int> batteryCycles;
    int healthScore = 100;         // 15 ... 100
    QString headline;
    QList<ReportInsight> insights; // CPU, memory, disk, battery

    // Enough history to show the report: 30 samples or more.
    bool hasSufficientData() const { return sampleCount > 29; }
};
