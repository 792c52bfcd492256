#pragma once

#include "common/NamedColor.h"
#include "incidents/IncidentHistoryGroup.h"

#include <QDateTime>
#include <QString>
#include <vector>

// What one row of the incident list shows for a recurrence group.
struct IncidentListRowPresentation {
    struct Badge {
        QString text;
        NamedColor color;
        bool bold = true;
        double backgroundOpacity = 0.1;
        bool operator==(const Badge&) const = default;
    };

    QString symbol;          // the kind's symbol
    NamedColor symbolColor;  // red for a critical group, else orange
    QString title;           // the kind's label
    std::vector<Badge> badges; // state, count, dismissal, in that order
    QString startText;
    QString durationText;
    QString accessibleText;  // the whole row as one sentence
};

namespace IncidentListRowPresenter {

IncidentListRowPresentation present(const IncidentHistoryGroup& group, const QDateTime& now);

} // namespace IncidentListRowPresenter
