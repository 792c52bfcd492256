#pragma once

#include "incidents/IncidentObservation.h"

// What a sampling cycle hands to the incident engine: every observation, and
// the observation whose history row has just been stored. Called on the main
// thread. The base class ignores both.
class MonitorIncidentDetector {
public:
    virtual ~MonitorIncidentDetector() = default;

    virtual void observe(const IncidentObservation& /*observation*/) {}
    virtual void recordPersistedObservation(const IncidentObservation& /*observation*/) {}
};
