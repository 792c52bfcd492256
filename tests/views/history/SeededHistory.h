#pragma once

#include "HistorySeed.h"
#include "history/DatabaseManager.h"
#include "support/FakeClock.h"

#include <QTemporaryDir>
#include <memory>

namespace historytest {

// One month of history at 10 s with an hour-long gap two hours ago, two
// ended sessions (one without samples) and one still recording. Built once
// per test program and shared: the tests only read it.
class SeededHistory {
public:
    static constexpr int64_t kGapBegin = historyseed::kNow - 3 * 3600;
    static constexpr int64_t kGapEnd = historyseed::kNow - 2 * 3600;
    static constexpr int64_t kGapRows = (kGapEnd - kGapBegin) / historyseed::kStep;

    static SeededHistory& shared()
    {
        static SeededHistory history;
        return history;
    }

    DatabaseManager& database() { return *m_database; }

    int64_t nightRunId = 0;     // ended, 400 samples
    int64_t emptyRunId = 0;     // ended, no samples
    int64_t recordingId = 0;    // still recording, 3 samples

private:
    SeededHistory()
    {
        using namespace historyseed;
        const QString path = m_dir.filePath(QStringLiteral("history.sqlite"));
        {
            testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
            m_database = std::make_unique<DatabaseManager>(path);
        }
        Connection raw(path);
        raw.seedHistory(kNow - kMonth + kStep, kNow + kStep, { { kGapBegin, kGapEnd } });
        nightRunId = raw.addSession(QStringLiteral("Night run"), kNow - 86400, kNow - 86400 + 800, 400);
        emptyRunId = raw.addSession(QStringLiteral("Empty"), kNow - 7200, kNow - 7100, 0);
        recordingId = raw.addSession(QStringLiteral("Build"), kNow - 30, 0, 3);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DatabaseManager> m_database;
};

} // namespace historytest
