#pragma once

#include "history/DatabaseManager.h"
#include "history/HistoryKeeping.h"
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
    std::optional<RecordingSession> session; // set in session mode
};

// What a reload brings back. Every stored time comes back (the hover looks
// up the nearest of them all), but whole rows only as far as the screen
// draws them: a month of live history is 259,200 rows, of which the charts
// plot 240 and the pointer reads one at a time.
struct HistoryLoadResult {
    std::vector<int64_t> timestamps;       // every row, oldest first
    std::vector<SystemSnapshot> plotted;   // the thinned rows the charts draw
    std::vector<size_t> plottedIndices;    // their positions in `timestamps`
    std::vector<SystemSnapshot> rows;      // session mode: every row, whole
    std::vector<int64_t> rowIds;           // live mode: the id of every row
    std::vector<DatabaseManager::TrendResult> trends;
    std::vector<RecordingSession> sessions; // newest first
    // Whether the store keeps history, asked after the rows.
    HistoryKeeping keeping;
};

struct HistoryLoader {
    // True once the load has been replaced by a later one or its view has
    // gone: the load ends at its next step and its result is dropped.
    using Stopped = std::function<bool()>;
    // Runs a request; called off the main thread.
    std::function<HistoryLoadResult(const HistoryLoadRequest&, const Stopped&)> load;
    // Reads one live row by its id; called on the main thread when the
    // pointer lands on a row the charts do not plot. None once it is gone.
    std::function<std::optional<SystemSnapshot>(int64_t id)> readRow;
};

// The loader that reads the given store (which must outlive every load).
HistoryLoader historyLoader(DatabaseManager& database);
