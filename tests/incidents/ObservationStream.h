#pragma once

#include "incidents/IncidentObservation.h"

#include <QDateTime>
#include <QString>
#include <cmath>

namespace incidenttest {

inline const QDateTime streamStart = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC);

// What one sampling cycle saw; the rest of the observation is filled in.
struct Reading {
    double cpu = 10;
    MemoryPressureLevel memory = MemoryPressureLevel::normal;
    QString thermal = QStringLiteral("Nominal");
};

inline Reading cpu(double load) { return { load, MemoryPressureLevel::normal, QStringLiteral("Nominal") }; }
inline Reading memory(MemoryPressureLevel level, double load = 10) { return { load, level, QStringLiteral("Nominal") }; }
inline Reading thermal(const QString& state, double load = 10) { return { load, MemoryPressureLevel::normal, state }; }
inline const Reading calm {};

// Builds observations on two clocks that advance together unless told
// otherwise. The first observation is at `streamStart`, uptime 1000 s.
class ObservationStream {
public:
    IncidentObservation next(const Reading& reading, double step = 10) { return next(reading, step, step); }

    IncidentObservation next(const Reading& reading, double uptimeStep, double wallStep)
    {
        // A NaN step gives this one observation a NaN uptime and leaves the
        // stream's clock where it was.
        const bool readable = std::isfinite(uptimeStep);
        if (m_started) {
            if (readable)
                m_uptime += uptimeStep;
            m_wall = m_wall.addMSecs(static_cast<qint64>(wallStep * 1000));
        }
        m_started = true;
        IncidentObservation o;
        o.timestamp = m_wall;
        o.systemUptime = readable ? m_uptime : uptimeStep;
        o.cpuUsage = reading.cpu;
        o.memoryPressureState = reading.memory;
        o.estimatedMemoryPressure = 40;
        o.thermalState = reading.thermal;
        o.topCPUProcess = QStringLiteral("worker");
        o.topCPUUsage = reading.cpu;
        return o;
    }

    // Seconds since the stream's first observation on the wall clock.
    double elapsed() const { return static_cast<double>(streamStart.msecsTo(m_wall)) / 1000.0; }

private:
    bool m_started = false;
    QDateTime m_wall = streamStart;
    double m_uptime = 1000;
};

inline QDateTime at(double seconds) { return streamStart.addMSecs(static_cast<qint64>(seconds * 1000)); }

} // namespace incidenttest
