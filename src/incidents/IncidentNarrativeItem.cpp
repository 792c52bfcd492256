/*
 * Gives a narrative item its list identity and a Qt hash over all three text fields.
 */
#include "incidents/IncidentNarrativeItem.h"

QString IncidentNarrativeItem::id() const
{
    return title + QLatin1Char('|') + detail;
}

size_t qHash(const IncidentNarrativeItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.title, item.detail, item.systemImage);
}
