/*
 * Builds the loader the history screen uses. load runs one request, checking the stop test between
 * store reads and returning whatever it has so far once stopped. Session mode reads every row
 * whole and thins it here. Live mode lets the store pick the thinned rows and return only the
 * times and ids of the rest. readRow fetches one live row by id.
 */
#include "views/history/HistoryLoad.h"

#include "views/history/HistoryPresentation.h"

HistoryLoader historyLoader(DatabaseManager& database)
{
    HistoryLoader loader;
    loader.load = [&database](const HistoryLoadRequest& request, const HistoryLoader::Stopped& stopped) {
        HistoryLoadResult result;
        // A null stop test means the load never ends early.
        const auto stop = [&stopped] { return stopped && stopped(); };
        if (stop())
            return result;
        if (request.session) {
            // The charts draw the samples they can place in time.
            result.rows = request.session->placedSamples(database.fetchSessionSamples(request.session->id, stopped));
            if (stop())
                return result;
            result.timestamps.reserve(result.rows.size());
            for (const SystemSnapshot& row : result.rows)
                result.timestamps.push_back(row.timestamp);
            // These positions index rows and timestamps alike, since both hold one entry per
            // placed sample.
            result.plottedIndices = HistoryPresentation::downsampledIndices(result.rows.size());
            result.plotted.reserve(result.plottedIndices.size());
            for (const size_t index : result.plottedIndices)
                result.plotted.push_back(result.rows[index]);
        } else {
            // The thinning rule goes in as a callback so the store can pick the plotted rows once
            // it knows the row count. The picked positions then index into the returned
            // timestamps.
            DatabaseManager::HistoryOutline outline = database.fetchHistoryOutline(
                TimeRanges::rawValue(request.range),
                [](size_t count) { return HistoryPresentation::downsampledIndices(count); }, stopped);
            result.timestamps = std::move(outline.timestamps);
            result.rowIds = std::move(outline.ids);
            result.plotted = std::move(outline.picked);
            result.plottedIndices = std::move(outline.pickedPositions);
        }
        result.keeping = database.historyKeeping();
        // Trends always describe the live history, also while a session is shown.
        if (stop())
            return result;
        result.trends = database.detectTrends();
        if (stop())
            return result;
        result.sessions = database.allSessions();
        return result;
    };
    // Captures the store by reference, as load does, so the store must outlive the loader and
    // every copy of it.
    loader.readRow = [&database](int64_t id) { return database.fetchHistoryRow(id); };
    return loader;
}
