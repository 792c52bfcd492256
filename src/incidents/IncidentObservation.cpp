/*
 * Sums an observation's upload and download speeds, clamping each negative or NaN speed to zero.
 */
#include "incidents/IncidentObservation.h"

double countedSpeed(double bytesPerSecond)
{
    return bytesPerSecond > 0 ? bytesPerSecond : 0.0; // NaN compares false
}

double IncidentObservation::networkBytesPerSecond() const
{
    return countedSpeed(downloadSpeed) + countedSpeed(uploadSpeed);
}
