#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The incident timeline's decisions that do not depend on one incident: the
// header texts, the result count, which content region shows, and the
// snooze status line.
namespace IncidentTimelinePresenter {

enum class ContentRegion {
    loading,        // the store has not answered yet
    empty,          // nothing stored at all
    listAndDetail,  // at least one group passes
    dismissed,      // only dismissed incidents would pass, and they are hidden
    noMatches,      // nothing passes
};

// Until the store has answered (`loaded`), nothing is known: the region
// shows the loading look, never a state that explains an empty list.
ContentRegion contentRegion(bool loaded, bool incidentsEmpty, bool groupsEmpty, bool hasDismissedMatching,
                            bool includeDismissed);

// "Why was my computer slow?" and its subtitle, in the running system's words.
QString title();
QString subtitle();
// "1 result", otherwise "N results"; empty until the store has answered.
QString resultCountText(qint64 groups);
QString resultCountText(bool loaded, qint64 groups);
// The count's widest forms for up to `most` groups (one per digit, as many
// digits as `most` has): the room it keeps whatever it says.
QStringList widestResultCounts(qint64 most);

// The snooze phrase for the remaining seconds, rounded up to whole seconds:
// "for less than a minute", "for 12m", "for 1h", "for 2h 5m". Not finite or
// negative remaining time reads as less than a minute; a remaining time too
// large for whole seconds is held at the largest.
QString snoozePhrase(double remainingSeconds);

struct SnoozeStatus {
    bool snoozed = false;
    // "Alerts snoozed for 12m; incidents still record." or the grouping note.
    QString text;
    // "bell.slash.fill" while snoozed, else empty.
    QString symbol;
};
// While snoozed with an end date, the remaining time is measured from the
// view's clock `currentTime`.
SnoozeStatus snoozeStatus(bool snoozed, const std::optional<QDateTime>& until, const QDateTime& currentTime);

// The alert controls menu's label: "Snoozed" / "bell.slash.fill" or
// "Controls" / "switch.2".
QString alertControlsLabel(bool snoozed);
QString alertControlsSymbol(bool snoozed);
// The Filters menu's symbol, filled while any filter is active.
QString filtersSymbol(bool hasActiveFilters);

} // namespace IncidentTimelinePresenter
