#pragma once

#include "history/SystemSnapshot.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One named recording as stored in the sessions table.
struct RecordingSession {
    int64_t id = 0;
    QString name;
    QDateTime startedAt;
    std::optional<QDateTime> endedAt; // absent while the recording runs
    // The samples its timeline places (those placedSamples keeps), as the
    // store counts them.
    int64_t sampleCount = 0;

    // Seconds from the start to the end, or to now while it runs; never
    // negative (an end before the start counts as the start).
    double duration() const;
    // "45s", "1m 1s", "2h 2m" (whole units, truncated toward zero).
    QString durationString() const;

    // Of the session's samples, those a time axis can place, in their order:
    // a sample stamped later than now and later than the session's end was
    // written by a clock that was wrong then (ten years ahead, say) and
    // would stretch the axis to its time. It stays stored and exported, but
    // every figure shown of the session (its chart, its tiles, its evidence,
    // its count) describes the placed samples alone.
    std::vector<SystemSnapshot> placedSamples(std::vector<SystemSnapshot> samples) const;

    bool operator==(const RecordingSession&) const = default;
};
