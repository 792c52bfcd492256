#pragma once

// A history database as another program or an older version may have left
// it: text where numbers belong, a crashed recording with a sample a wrong
// clock stamped ten years ahead, and incidents of kinds and severities this
// program does not know. Written through a plain connection into today's
// schema; the store opened on the file afterwards repairs it as at a start.

#include "history/DatabaseManager.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace testsupport {

struct HandWrittenHistory {
    // The one session left out of every list: its start is text.
    static constexpr const char* kTextStart = "Text start";
    // Ended "soon"; one sample stamped with text, one with text figures:
    // CPU 10, text, then 30 at `now` − 3600, − 3590 and − 3580.
    static constexpr const char* kSoonEnd = "Soon end";
    // 120 samples 5 s apart from `now` − 1200 (CPU 20 … 65, estimate 30),
    // left open by a crash, and one more stamped ten years ahead with CPU
    // 77 and estimate 90: the repair closes it at 9m 55s.
    static constexpr const char* kCrashed = "Crashed";
    // The only incident of the five that can be shown: a CPU incident from
    // `now` − 5000 to − 4900 whose peak CPU is text.
    static constexpr std::int64_t kShownIncident = 5;

    // Writes the rows into the database at `path`, made there first.
    static void write(const QString& path, std::int64_t now)
    {
        {
            DatabaseManager schema(path);
        }
        constexpr std::int64_t kDecade = 3652 * 86400;
        const QString sql = QStringLiteral(
            "INSERT INTO sessions (id, name, started_at, ended_at) VALUES "
            "(1, 'Text start', '2026-12-16 10:00:00', NULL), (2, 'Soon end', %1, 'soon'), (3, 'Crashed', %2, NULL);"
            "INSERT INTO session_samples (session_id, timestamp, cpu_usage, memory_pressure) VALUES "
            "(1, %3, 50, 50), (2, %1, 10, 10), (2, %4, 'high', '12,5'), (2, '2026-12-16 10:00:00', 90, 90), "
            "(2, %5, 30, 30), (3, %6, 77, 90);"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 119) "
            "INSERT INTO session_samples (session_id, timestamp, cpu_usage, memory_pressure) "
            "SELECT 3, %2 + 5 * i, 20 + (i % 10) * 5, 30 FROM n;"
            "INSERT INTO performance_incidents (id, started_at, detected_at, ended_at, kind, severity, created_at, "
            "peak_cpu) VALUES "
            "(1, '2026-12-16 10:00:00', 0, NULL, 'cpu', 1, 0, 90),"
            "(2, %7, %7, %8, 'weird', 2, 0, 90),"
            "(3, %7, %7, %8, 'cpu', 9, 0, 90),"
            "(4, %7, %7, %8, 'memory', 'high', 0, 90),"
            "(5, %9, %9, %10, 'cpu', 1, 0, 'high');")
                                .arg(now - 3600).arg(now - 1200).arg(now - 60).arg(now - 3590).arg(now - 3580)
                                .arg(now + kDecade).arg(now - 2000).arg(now - 1900).arg(now - 5000).arg(now - 4900);
        IncidentHistorySeed(path).exec(sql.toUtf8().constData());
    }
};

// The history above in a temporary folder, with a fake clock at `now`, and
// the store opened on it as at the next start.
class HandWrittenStore {
public:
    explicit HandWrittenStore(std::int64_t now)
        : clock(QDateTime::fromSecsSinceEpoch(now, Qt::UTC))
        , database(written(m_folder, now))
    {
    }

private:
    static QString written(const QTemporaryDir& folder, std::int64_t now)
    {
        const QString path = folder.filePath(QStringLiteral("history.sqlite"));
        HandWrittenHistory::write(path, now);
        return path;
    }

    QTemporaryDir m_folder;

public:
    FakeClock clock;
    DatabaseManager database;
};

} // namespace testsupport
