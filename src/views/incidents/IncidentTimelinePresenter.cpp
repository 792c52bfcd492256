/*
 * Computes the incident timeline's choices that need no widget: header texts, result counts, the
 * content region and the snooze status. Each result takes plain values the caller supplies, such
 * as the load state, emptiness flags, a count or the current time. Snooze status passes the time
 * left until the end date through snoozePhrase, which clamps and rounds the seconds before
 * splitting them into hours and minutes.
 */
#include "views/incidents/IncidentTimelinePresenter.h"

#include "common/NumberFormat.h"
#include "platform/RunningSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace IncidentTimelinePresenter {

ContentRegion contentRegion(bool loaded, bool incidentsEmpty, bool groupsEmpty, bool hasDismissedMatching,
                            bool includeDismissed)
{
    // The order sets priority: loading, then an empty store, then any passing group, and only then
    // the dismissed state, which applies only while dismissed incidents are hidden.
    if (!loaded)
        return ContentRegion::loading;
    if (incidentsEmpty)
        return ContentRegion::empty;
    if (!groupsEmpty)
        return ContentRegion::listAndDetail;
    if (hasDismissedMatching && !includeDismissed)
        return ContentRegion::dismissed;
    return ContentRegion::noMatches;
}

QString title()
{
    return QStringLiteral("Why was my ") + RunningSystem::machineNoun() + QStringLiteral(" slow?");
}

QString subtitle()
{
    return QStringLiteral("Evidence-based incidents recorded locally on this ") + RunningSystem::machineNoun();
}

QString resultCountText(qint64 groups)
{
    return NumberFormat::counted(groups, u"result", u"results");
}

QStringList widestResultCounts(qint64 most)
{
    // Example: with most 250 (three digits), the list holds "111 results" through "999 results",
    // one per repeated digit, since digit widths can differ. A most of 0 or below is held at 1.
    const qsizetype digits = QString::number(std::max<qint64>(most, 1)).size();
    QStringList counts;
    for (char digit = '1'; digit <= '9'; ++digit)
        counts.append(resultCountText(QString(digits, QLatin1Char(digit)).toLongLong()));
    return counts;
}

QString resultCountText(bool loaded, qint64 groups)
{
    return loaded ? resultCountText(groups) : QString();
}

QString snoozePhrase(double remainingSeconds)
{
    // Positive infinity becomes the largest double so that it reaches the clamp below; negative
    // infinity and NaN stay as they are and fail the next test.
    if (!std::isfinite(remainingSeconds) && remainingSeconds > 0)
        remainingSeconds = std::numeric_limits<double>::max();
    if (!(remainingSeconds > 59)) // NaN, negative and up to 59 s
        return QStringLiteral("for less than a minute");
    // Round up; hold a huge value at the largest whole number of seconds.
    constexpr double largest = 9.2e18;
    // Clamped below the qint64 maximum before the cast, because converting a larger double is
    // undefined. Example: 59.2 s rounds up to 60, giving "for 1m".
    const auto remaining = static_cast<qint64>(std::ceil(std::min(remainingSeconds, largest)));
    if (remaining <= 59)
        return QStringLiteral("for less than a minute");
    if (remaining < 3600)
        return QStringLiteral("for ") + QString::number(remaining / 60) + QLatin1Char('m');
    // Example: 7500 s gives 2 h with 300 s left, so "for 2h 5m"; 3650 s leaves 50 s, under a
    // minute, so "for 1h".
    const qint64 hours = remaining / 3600;
    const qint64 rest = remaining % 3600;
    if (rest <= 59)
        return QStringLiteral("for ") + QString::number(hours) + QLatin1Char('h');
    return QStringLiteral("for ") + QString::number(hours) + QStringLiteral("h ") + QString::number(rest / 60)
        + QLatin1Char('m');
}

SnoozeStatus snoozeStatus(bool snoozed, const std::optional<QDateTime>& until, const QDateTime& currentTime)
{
    if (snoozed && until && until->isValid() && currentTime.isValid()) {
        // Milliseconds become seconds; an end date already passed gives a negative value, which
        // snoozePhrase reads as less than a minute.
        const double remaining = static_cast<double>(currentTime.msecsTo(*until)) / 1000.0;
        return { true,
                 QStringLiteral("Alerts snoozed ") + snoozePhrase(remaining) + QStringLiteral("; incidents still record."),
                 QStringLiteral("bell.slash.fill") };
    }
    // No snooze, no end date or an invalid time all give the grouping note and no symbol.
    return { false, QStringLiteral("Similar recurrences are grouped; original records stay intact."), QString() };
}

QString alertControlsLabel(bool snoozed)
{
    return snoozed ? QStringLiteral("Snoozed") : QStringLiteral("Controls");
}

QString alertControlsSymbol(bool snoozed)
{
    return snoozed ? QStringLiteral("bell.slash.fill") : QStringLiteral("switch.2");
}

QString filtersSymbol(bool hasActiveFilters)
{
    return hasActiveFilters ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                            : QStringLiteral("line.3.horizontal.decrease.circle");
}

} // namespace IncidentTimelinePresenter
