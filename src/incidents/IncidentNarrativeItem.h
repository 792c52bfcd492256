#pragma once

#include <QHashFunctions>
#include <QString>

// One line of an incident's explanation: a short title, the sentence and the
// symbol shown beside it.
struct IncidentNarrativeItem {
    QString title;
    QString detail;
    QString systemImage;

    // Identity in lists: title and detail; the symbol is not part of it.
    QString id() const;

    bool operator==(const IncidentNarrativeItem&) const = default;
};

size_t qHash(const IncidentNarrativeItem& item, size_t seed = 0) noexcept;
