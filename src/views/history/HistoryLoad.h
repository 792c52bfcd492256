#pragma once

#include "history/DatabaseManager.h"
#include "history/RecordingSession.h"
#include "history/SystemSnapshot.h"
#include "views/history/TimeRange.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One reload of the history screen: the live history of a range, or the
// samples of a session; the trends of the live history; every session.
struct HistoryLoadRequest {
    TimeRange range = TimeRange::hour1;
    std::optional<int64_t> sessionId; // set in session mode
};

struct HistoryLoadResult {
    std::vector<SystemSnapshot> snapshots; // oldest first
    std::vector<SystemSnapshot> plotted;   // the thinned rows the charts draw
    std::vector<DatabaseManager::TrendResult> trends;
    std::vector<RecordingSession> sessions; // newest first
};

// Runs a request; called off the main thread.
using HistoryLoader = std::function<HistoryLoadResult(const HistoryLoadRequest&)>;

// The loader that reads the given store (which must outlive every load).
HistoryLoader historyLoader(DatabaseManager& database);
