#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// One named recording as stored in the sessions table.
struct RecordingSession {
    int64_t id = 0;
    QString name;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; // absent while the recording runs
    int64_t sampleCount = 0;

    // Seconds from the start to the end, or to now while it runs.
    double duration() const;
    // "45s", "1m 1s", "2h 2m" (whole units, truncated toward zero).
    QString durationString() const;

    bool operator==(const RecordingSession&) const = default;
};
