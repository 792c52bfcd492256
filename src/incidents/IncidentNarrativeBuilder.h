#pragma once

#include "incidents/IncidentNarrative.h"
#include "incidents/PerformanceIncident.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Explains one stored incident from its own evidence and the stored samples
// around it. Pure functions: the current time is always passed in.
namespace IncidentNarrativeBuilder {

// Samples may cover any window, oldest first; those inside the incident and
// the five minutes before it are used. A process's CPU load is held to 100 %
// for each of the machine's logical cores.
IncidentNarrative build(const PerformanceIncident& incident, const std::vector<IncidentTimelineSample>& samples,
                        const QDateTime& now, int logicalCores);

// Bytes per second in decimal units: "1.5 GB/s", "1.5 MB/s", "400 KB/s",
// "12 B/s"; a negative or NaN speed reads as 0 B/s, one past a signed 64-bit
// count (infinity too) as an em dash.
QString formatSpeed(double bytesPerSecond);

// A share of a whole (CPU load, memory pressure) as a whole number and "%":
// "97%", held to 0 through 100 (see PlausibleValue::shownPercent), so a
// stored value out of range never reads as a negative or overfull share; an
// em dash when not finite.
QString percentText(double value);

// Seconds rounded half away from zero: "45s", "12m 5s", "2h 3m" (seconds
// dropped from an hour on); negative and non-finite durations read as 0s.
QString durationString(double seconds);

} // namespace IncidentNarrativeBuilder
