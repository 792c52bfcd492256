#pragma once

#include "monitoring/MonitorIncidentDetector.h"

class IncidentDetector;

// The monitor's observations, passed to an IncidentDetector.
class IncidentDetectorAdapter final : public MonitorIncidentDetector {
public:
    // The process-wide detector, looked up on first use.
    IncidentDetectorAdapter();
    explicit IncidentDetectorAdapter(IncidentDetector& detector);

    void observe(const IncidentObservation& observation) override;
    void recordPersistedObservation(const IncidentObservation& observation) override;

private:
    IncidentDetector& detector() const;

    IncidentDetector* m_detector; // none: the shared one
};
