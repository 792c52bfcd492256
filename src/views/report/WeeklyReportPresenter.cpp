/*
 * Turns a weekly report into the texts, colors and cards of the report page. Figures pass through
 * fixedOrDash, so a non-finite figure shows an em dash instead of a number. Insights are ordered
 * by the place severityStyle gives each severity. spokenSummary joins the score, headline and
 * period line, and adds the not-enough-data title and detail when the report lacks sufficient
 * data.
 */
#include "views/report/WeeklyReportPresenter.h"

#include "common/NumberFormat.h"
#include "platform/RunningSystem.h"
#include "views/incidents/DisplayDates.h"
#include "views/kit/HistoryKeepingText.h"
#include "views/kit/LocaleDates.h"
#include "views/kit/PageMessage.h"

#include <algorithm>
#include <cmath>

namespace WeeklyReportPresenter {

namespace {

QString fixedOrDash(double value, int decimals)
{
    // NaN and infinite values become "—" instead of a formatted number.
    return std::isfinite(value) ? NumberFormat::fixed(value, decimals) : QStringLiteral("\u2014");
}

} // namespace

NamedColor scoreColor(int healthScore)
{
    // Bands are 85 and above green, 65–84 blue, 40–64 orange and anything lower red; a score of
    // 70, for example, is blue.
    if (healthScore >= 85)
        return NamedColor::Green;
    if (healthScore >= 65)
        return NamedColor::Blue;
    if (healthScore >= 40)
        return NamedColor::Orange;
    return NamedColor::Red;
}

double scoreFraction(int healthScore)
{
    // Clamped to 0…1, so 120 gives 1.0, -5 gives 0 and 73 gives 0.73.
    return std::clamp(static_cast<double>(healthScore) / 100.0, 0.0, 1.0);
}

QString title()
{
    // The whole title is upper-cased, machine noun included.
    return (QStringLiteral("Weekly ") + RunningSystem::machineNoun() + QStringLiteral(" Health Report")).toUpper();
}

QString periodLine(const WeeklyReport& report)
{
    // Day and month in the user's order: "Dec 7", "7. Dez.", "7 déc.".
    const QString format = LocaleDates::abbreviatedMonthDayPattern(QLocale());
    // The result takes the shape "Dec 1 – Dec 7 · based on 6.5 days of data". daysOfData is shown
    // with one decimal, or as a dash when it is not finite.
    return DisplayDates::pattern(report.periodStart, format) + QStringLiteral(" \u2013 ")
        + DisplayDates::pattern(report.periodEnd, format) + QStringLiteral(" \u00B7 based on ")
        + fixedOrDash(report.daysOfData, 1) + QStringLiteral(" days of data");
}

QString cycleCountText(int cycles)
{
    return NumberFormat::counted(cycles, u"cycle", u"cycles");
}

QString uptimeText(double hours)
{
    if (!std::isfinite(hours))
        return QStringLiteral("\u2014");
    // Below a day the hours are whole, e.g. 5.4 gives "5h". From 24 hours on they become days at
    // one decimal, e.g. 36 gives "1.5d".
    if (hours < 24)
        return NumberFormat::fixed(hours, 0) + QLatin1Char('h');
    return NumberFormat::fixed(hours / 24.0, 1) + QLatin1Char('d');
}

std::vector<StatCard> statCards(const WeeklyReport& report)
{
    // The CPU, pressure and disk cards always come first, in this order, each with a dash for a
    // non-finite figure.
    std::vector<StatCard> cards {
        { QStringLiteral("cpu"), NamedColor::Blue, QStringLiteral("Avg CPU"), fixedOrDash(report.avgCPU, 0) + QLatin1Char('%'),
          QStringLiteral("peak ") + fixedOrDash(report.peakCPU, 0) + QLatin1Char('%') },
        { QStringLiteral("speedometer"), NamedColor::Orange, QStringLiteral("Avg Estimated Pressure"),
          fixedOrDash(report.avgPressure, 0) + QLatin1Char('%'),
          QStringLiteral("peak ") + fixedOrDash(report.peakPressure, 0) + QLatin1Char('%') },
        { QStringLiteral("internaldrive"), NamedColor::Gray, QStringLiteral("Disk Free"),
          fixedOrDash(report.currentDiskFreeGB, 0) + QStringLiteral(" GB"), QStringLiteral("startup disk") },
    };
    // The battery card appears only when health is known, and without a cycle count its second
    // line is empty.
    if (report.batteryHealth)
        cards.push_back({ QStringLiteral("battery.100"), NamedColor::Green, QStringLiteral("Battery Health"),
                          QString::number(*report.batteryHealth) + QLatin1Char('%'),
                          report.batteryCycles ? cycleCountText(*report.batteryCycles) : QString() });
    // Uptime is always the last card, whether or not a battery card came before it.
    cards.push_back({ QStringLiteral("clock"), NamedColor::Purple, QStringLiteral("Uptime"),
                      uptimeText(report.systemUptimeHours), QStringLiteral("since last reboot") });
    return cards;
}

SeverityStyle severityStyle(WeeklyReport::ReportInsight::Severity severity)
{
    using Severity = WeeklyReport::ReportInsight::Severity;
    // place sets the order of insights: critical 0, warning 1, notice 2, good 3.
    switch (severity) {
    case Severity::critical:
        return { 0, QStringLiteral("exclamationmark.triangle.fill"), NamedColor::Red, QStringLiteral("Critical") };
    case Severity::warning:
        return { 1, QStringLiteral("exclamationmark.circle.fill"), NamedColor::Orange, QStringLiteral("Warning") };
    case Severity::notice:
        return { 2, QStringLiteral("info.circle.fill"), NamedColor::Blue, QStringLiteral("Notice") };
    // Good leaves the switch and takes the final return, as does any value the switch does not
    // list.
    case Severity::good: break;
    }
    return { 3, QStringLiteral("checkmark.circle.fill"), NamedColor::Green, QStringLiteral("Good") };
}

QList<WeeklyReport::ReportInsight> sortedInsights(const WeeklyReport& report)
{
    QList<WeeklyReport::ReportInsight> sorted = report.insights;
    // The sort is stable, so insights of one severity keep the report's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return severityStyle(a.severity).place < severityStyle(b.severity).place;
    });
    return sorted;
}

QString spokenSummary(const WeeklyReport& report, const HistoryKeeping& keeping)
{
    QString headline = report.headline.trimmed();
    // A headline that doesn't end in punctuation gets a period. "CPU ran hot", for example,
    // becomes "CPU ran hot. " before the period line, and an empty headline adds nothing.
    if (!headline.isEmpty() && !headline.back().isPunct())
        headline += QLatin1Char('.');
    if (!headline.isEmpty())
        headline += QLatin1Char(' ');
    const QString summary = QStringLiteral("Health score ") + QString::number(report.healthScore)
        + QStringLiteral(" of 100. ") + headline + periodLine(report);
    // With sufficient data the summary stands alone; otherwise the not-enough-data title and
    // detail follow it as further sentences.
    if (report.hasSufficientData())
        return summary;
    return PageMessage::sentences({ summary, notEnoughDataTitle(keeping), notEnoughDataDetail(keeping) });
}

QString footer(const WeeklyReport& report)
{
    return QStringLiteral("Generated ") + DisplayDates::abbreviatedDateTime(report.generatedAt)
        + QStringLiteral(" \u00B7 refreshes weekly \u00B7 computed entirely on your ") + RunningSystem::machineNoun();
}

QString notEnoughDataTitle(const HistoryKeeping& keeping)
{
    // The keeping state is passed to HistoryKeepingText together with a fixed fallback title.
    return HistoryKeepingText::titleOr(keeping, QStringLiteral("Not enough history yet"));
}

QString notEnoughDataDetail(const HistoryKeeping& keeping)
{
    // The keeping state is passed to HistoryKeepingText together with a fixed fallback
    // explanation.
    return HistoryKeepingText::explanationOr(
        keeping, QStringLiteral("Corvanta needs a bit more time collecting metrics before it can summarize your week. "
                                "Check back after leaving it running for a while."));
}

} // namespace WeeklyReportPresenter
