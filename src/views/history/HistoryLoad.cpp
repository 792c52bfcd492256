#include "views/history/HistoryLoad.h"

#include "views/history/HistoryPresentation.h"

HistoryLoader historyLoader(DatabaseManager& database)
{
    return [&database](const HistoryLoadRequest& request) {
        HistoryLoadResult result;
        if (request.sessionId)
            result.snapshots = database.fetchSessionSamples(*request.sessionId);
        else
            result.snapshots = database.fetchHistory(TimeRanges::rawValue(request.range));
        result.plotted = HistoryPresentation::downsampled(result.snapshots);
        // Trends always describe the live history, also while a session is shown.
        result.trends = database.detectTrends();
        result.sessions = database.allSessions();
        return result;
    };
}
