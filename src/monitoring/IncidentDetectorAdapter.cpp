/*
 * Passes both kinds of observation to an IncidentDetector: the one given, which must outlive the
 * adapter because only its address is kept, or IncidentDetector::shared(), looked up on every
 * call.
 */
#include "monitoring/IncidentDetectorAdapter.h"

#include "incidents/IncidentDetector.h"

IncidentDetectorAdapter::IncidentDetectorAdapter()
    : m_detector(nullptr)
{
}

IncidentDetectorAdapter::IncidentDetectorAdapter(IncidentDetector& detector)
    : m_detector(&detector)
{
}

IncidentDetector& IncidentDetectorAdapter::detector() const
{
    return m_detector ? *m_detector : IncidentDetector::shared();
}

void IncidentDetectorAdapter::observe(const IncidentObservation& observation)
{
    detector().observe(observation);
}

void IncidentDetectorAdapter::recordPersistedObservation(const IncidentObservation& observation)
{
    detector().recordPersistedObservation(observation);
}
