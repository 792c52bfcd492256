/*
 * Sorts the incidents newest first and fingerprints each one. Each incident then joins the first
 * group whose fingerprint matches and whose representative started within the window; otherwise it
 * starts a new group. Distances are always measured from a group's newest incident, never from its
 * latest-joined member, so a group spans at most one window.
 */
#include "incidents/IncidentHistoryGrouper.h"

#include "incidents/IncidentCorrelation.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// kind|process|stage|visibility, normalised so that canonically equivalent
// texts compare equal.
QString fingerprint(const PerformanceIncident& incident)
{
    const auto contributor = IncidentCorrelation::likelyContributor(incident);
    // Incidents with no contributor share a placeholder and can group together. Lowercasing lets
    // names that differ only in case match.
    const QString process = contributor ? contributor->trimmed().toLower() : QStringLiteral("no-process-evidence");
    const QString stage = incident.isRecovering() ? QStringLiteral("recovering")
        : incident.isActive()                     ? QStringLiteral("active")
                                                  : QStringLiteral("recovered");
    const QString visibility = incident.isDismissed() ? QStringLiteral("dismissed") : QStringLiteral("visible");
    return QStringList { IncidentKinds::rawValue(incident.kind), process, stage, visibility }
        .join(QLatin1Char('|'))
        .normalized(QString::NormalizationForm_C);
}

} // namespace

namespace IncidentHistoryGrouper {

std::vector<IncidentHistoryGroup> group(const std::vector<PerformanceIncident>& incidents, double recurrenceWindow)
{
    std::vector<PerformanceIncident> sorted = incidents;
    // The sort is stable, so incidents with equal start times keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PerformanceIncident& a, const PerformanceIncident& b) { return a.startedAt > b.startedAt; });

    std::vector<IncidentHistoryGroup> groups;
    // Kept parallel to groups: index i is the fingerprint of groups[i].
    std::vector<QString> fingerprints; // one per group, its representative's
    for (auto& incident : sorted) {
        const QString print = fingerprint(incident);
        bool joined = false;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (fingerprints[i] != print)
                continue;
            // The distance is in seconds, taken as an absolute value. If the representative
            // started at 12:00, an incident at 07:00 is 18000 s away and joins under the default
            // 21600; one at 05:00 is 25200 s away and starts its own group.
            const double apart
                = std::fabs(static_cast<double>(groups[i].representative.startedAt.msecsTo(incident.startedAt))) / 1000.0;
            if (apart <= recurrenceWindow) {
                // Moving is safe, because the fingerprint is already computed and this loop never
                // uses the incident again.
                groups[i].incidents.push_back(std::move(incident));
                joined = true;
                break;
            }
        }
        if (!joined) {
            // The representative is also stored as the first member, so repeatCount includes it.
            groups.push_back({ incident, { incident } });
            fingerprints.push_back(print);
        }
    }
    return groups;
}

} // namespace IncidentHistoryGrouper
