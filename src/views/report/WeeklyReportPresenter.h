#pragma once

#include "alerts/WeeklyReport.h"
#include "common/NamedColor.h"
#include "history/HistoryKeeping.h"

#include <QList>
#include <QString>
#include <vector>

// What the weekly report page shows of one report: the score's colour, the
// header texts, the stat cards, the insights most severe first and the
// footer. Pure functions of the report.
namespace WeeklyReportPresenter {

// Green from 85, blue from 65, orange from 40, red below.
NamedColor scoreColor(int healthScore);
// The arc's share of the ring, 0 ... 1.
double scoreFraction(int healthScore);

// "WEEKLY COMPUTER HEALTH REPORT", in the running system's words.
QString title();
// "Dec 7 – Dec 14 · based on 7.0 days of data".
QString periodLine(const WeeklyReport& report);

struct StatCard {
    QString icon;
    NamedColor color;
    QString label;
    QString value;
    QString sub; // empty: no second line
    bool operator==(const StatCard&) const = default;
};
// Four, or five with the battery's health.
std::vector<StatCard> statCards(const WeeklyReport& report);
// "1 cycle", "312 cycles".
QString cycleCountText(int cycles);
// "5h" below a day, else "1.5d".
QString uptimeText(double hours);

struct SeverityStyle {
    int place; // 0 first
    QString symbol;
    NamedColor color;
    QString name; // what the symbol is read as: "Critical"
};
SeverityStyle severityStyle(WeeklyReport::ReportInsight::Severity severity);
// Most severe first; equal severities keep the report's order.
QList<WeeklyReport::ReportInsight> sortedInsights(const WeeklyReport& report);

// What readers hear on arriving at the page: "Health score 72 of 100.
// A calm week. Dec 7 – Dec 14 · based on 7.0 days of data"; with too little
// history, the placeholder's title and detail after it, as the page shows
// them under the header.
QString spokenSummary(const WeeklyReport& report, const HistoryKeeping& keeping = {});

// "Generated Dec 14, 2026, 9:41 PM · refreshes weekly · computed entirely on your computer".
QString footer(const WeeklyReport& report);

// "Not enough history yet" and to come back later; while the store keeps no
// history, that it is not being kept and why.
QString notEnoughDataTitle(const HistoryKeeping& keeping = {});
QString notEnoughDataDetail(const HistoryKeeping& keeping = {});

} // namespace WeeklyReportPresenter
