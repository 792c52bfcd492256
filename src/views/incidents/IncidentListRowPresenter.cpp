/*
 * Turns one recurrence group into what a list row shows and what it reads aloud. Kind, state and
 * start time come from the group's representative incident. Highest severity, repeat count and
 * dismissal come from the group. The visible fields and the spoken sentence are built from the
 * same values, so the row reads aloud what it shows.
 */
#include "views/incidents/IncidentListRowPresenter.h"

#include "common/NumberFormat.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "views/incidents/DisplayDates.h"

namespace IncidentListRowPresenter {

IncidentListRowPresentation present(const IncidentHistoryGroup& group, const QDateTime& now)
{
    const PerformanceIncident& incident = group.representative;
    IncidentListRowPresentation row;
    row.symbol = IncidentKinds::systemImage(incident.kind);
    // Only a critical highest severity turns the symbol red; any other severity, warning included,
    // is orange.
    row.symbolColor = group.highestSeverity() == IncidentSeverity::critical ? NamedColor::Red : NamedColor::Orange;
    row.title = IncidentKinds::label(incident.kind);
    // Recovering is tested before active, so an incident that is both gets only the RECOVERING
    // badge, never LIVE as well.
    if (incident.isRecovering())
        row.badges.push_back({ QStringLiteral("RECOVERING"), NamedColor::Green, true, 0.12 });
    else if (incident.isActive())
        row.badges.push_back({ QStringLiteral("LIVE"), NamedColor::Red, true, 0.12 });
    // A group of one gets no count badge; a group with three repeats reads "3 similar".
    if (group.repeatCount() >= 2)
        row.badges.push_back({ QString::number(group.repeatCount()) + QStringLiteral(" similar"), NamedColor::Purple,
                               false, 0.1 });
    if (group.isDismissed())
        row.badges.push_back({ QStringLiteral("DISMISSED"), NamedColor::Secondary, true, 0.1 });
    row.startText = DisplayDates::abbreviatedDateTime(incident.startedAt);
    const QString duration = IncidentNarrativeBuilder::durationString(incident.duration(now));
    row.durationText = duration;

    // Tested in the same order as the badges; an ended incident that was not interrupted reads as
    // recovered.
    const QString state = incident.isRecovering() ? QStringLiteral("confirming recovery")
        : incident.isActive()                     ? QStringLiteral("active")
        : incident.wasInterrupted()               ? QStringLiteral("monitoring ended")
                                                  : QStringLiteral("recovered");
    QStringList spoken { row.title, state, IncidentSeverities::label(group.highestSeverity()),
                         DisplayDates::numericDateTime(incident.startedAt), QStringLiteral("duration ") + duration,
                         NumberFormat::counted(group.repeatCount(), u"similar incident", u"similar incidents") };
    // A dismissed group is told apart by ear as well as by its badge.
    if (group.isDismissed())
        spoken << QStringLiteral("dismissed");
    row.accessibleText = spoken.join(QStringLiteral(", "));
    return row;
}

} // namespace IncidentListRowPresenter
