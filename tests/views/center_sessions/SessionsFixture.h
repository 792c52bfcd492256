#pragma once

#include "history/DatabaseManager.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace sessionstest {

inline constexpr int64_t kStart = 1'760'000'000;

// One sample as the recording bar stores it.
struct Sample {
    double cpu = 0;
    double pressure = 0;
    double upload = 0;
    double download = 0;
    MemoryPressureLevel level = MemoryPressureLevel::normal;
    QString thermal = QStringLiteral("Nominal");
    QString topProcess = QStringLiteral("kworker");
    double topUsage = 0;
};

// A temporary history store with a fake clock, filled through the store's
// own recording calls.
class SessionsFixture {
public:
    SessionsFixture() : database(m_dir.filePath(QStringLiteral("history.sqlite"))) { }

    // Records a session of the samples, one every 2 s; ends it unless told not to.
    int64_t record(const QString& name, const std::vector<Sample>& samples, bool end = true)
    {
        const int64_t id = database.startSession(name).value_or(-1);
        for (const Sample& s : samples) {
            clock.advance(2);
            addSample(s);
        }
        clock.advance(2);
        if (end)
            database.stopSession();
        clock.advance(60);
        return id;
    }

    // One more sample of the session still being recorded.
    void addSample(const Sample& s)
    {
        database.insertSessionSample(s.cpu, s.pressure, 1e11, s.upload, s.download, s.pressure, s.level, s.thermal,
                                     s.topProcess, s.topUsage);
    }

    void remove(int64_t sessionId)
    {
        testsupport::IncidentHistorySeed raw(database.databasePath());
        const QByteArray sql = "DELETE FROM session_samples WHERE session_id = " + QByteArray::number(sessionId)
            + "; DELETE FROM sessions WHERE id = " + QByteArray::number(sessionId) + ";";
        raw.exec(sql.constData());
    }

    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC) };

private:
    QTemporaryDir m_dir;

public:
    DatabaseManager database;
};

inline std::vector<Sample> samplesOfCPU(std::initializer_list<double> loads)
{
    std::vector<Sample> samples;
    for (double load : loads)
        samples.push_back(Sample { load, load / 2, 0, 0, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                                   QStringLiteral("kworker"), load / 4 });
    return samples;
}

} // namespace sessionstest
