// DatabaseManager: recording sessions, their samples and their CSV export.

#include "history/DatabaseManager.h"

#include "common/NumberFormat.h"
#include "history/DatabaseValues.h"
#include "history/Statement.h"
#include "monitoring/SystemInfo.h"

#include <QStringList>
#include <algorithm>
#include <sqlite3.h>

using namespace DatabaseValues;

namespace {

constexpr const char* kInsertSessionSample =
    "INSERT INTO session_samples\n"
    "    (session_id, timestamp, cpu_usage, ram_usage, disk_free, upload_speed,\n"
    "     download_speed, memory_pressure, memory_pressure_state, thermal_state,\n"
    "     top_cpu_process, top_cpu_usage)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

QString csvField(const QString& field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A stored figure with that many decimals; one that is missing or cannot be
// real (which every chart draws as a gap) is an empty field, as an absent
// text is.
QString figureField(std::optional<double> value, int decimals)
{
    if (!value)
        return QString();
    return NumberFormat::fixed(*value, decimals);
}

} // namespace

std::optional<int64_t> DatabaseManager::startSession(const QString& name)
{
    Lock lock(m_lock);
    if (m_activeSessionId || !writable())
        return std::nullopt;
    Statement insert(m_db, "INSERT INTO sessions (name, started_at) VALUES (?, ?);");
    if (!insert)
        return std::nullopt;
    insert.bindString(1, name);
    insert.bindInt64(2, nowSeconds());
    if (insert.step() != SQLITE_DONE) {
        // A start a full disk refused: history is not kept until a row is.
        if (const HistoryKeeping failure = lastFailure(); !failure.isKept())
            setKeeping(failure);
        return std::nullopt;
    }
    m_activeSessionId = sqlite3_last_insert_rowid(m_db);
    m_activeSessionName = name;
    m_sessionStartTime = Clock::shared().now();
    return m_activeSessionId;
}

void DatabaseManager::stopSession()
{
    Lock lock(m_lock);
    if (!m_activeSessionId)
        return;
    if (m_db) {
        Statement update(m_db, "UPDATE sessions SET ended_at = ? WHERE id = ?;");
        if (update) {
            update.bindInt64(1, nowSeconds());
            update.bindInt64(2, *m_activeSessionId);
            update.step();
        }
    }
    m_activeSessionId.reset();
    m_activeSessionName.reset();
    m_sessionStartTime.reset();
}

void DatabaseManager::insertSessionSample(double cpu, double ram, double diskFree, double upload,
                                          double download, double pressure, MemoryPressureLevel pressureState,
                                          const QString& thermal, const QString& topCpuName, double topCpuUsage)
{
    Lock lock(m_lock);
    if (!m_db || !m_activeSessionId)
        return;
    Statement insert = keptStatement(kInsertSessionSample);
    if (!insert)
        return;
    insert.bindInt64(1, *m_activeSessionId);
    insert.bindInt64(2, nowSeconds());
    insert.bindDouble(3, cpu);
    insert.bindDouble(4, ram);
    insert.bindDouble(5, diskFree);
    insert.bindDouble(6, upload);
    insert.bindDouble(7, download);
    insert.bindDouble(8, pressure);
    insert.bindInt(9, MemoryPressureLevels::rawValue(pressureState));
    insert.bindString(10, thermal);
    insert.bindString(11, topCpuName);
    insert.bindDouble(12, topCpuUsage);
    // A sample a full disk refused: history is not kept until one is written.
    if (insert.step() != SQLITE_DONE) {
        const HistoryKeeping failure = lastFailure();
        if (!failure.isKept())
            setKeeping(failure);
    } else if (!m_keeping.isKept()) {
        setKeeping({});
    }
}

bool DatabaseManager::isRecording() const
{
    Lock lock(m_lock);
    return m_activeSessionId.has_value();
}

std::optional<int64_t> DatabaseManager::activeSessionId() const
{
    Lock lock(m_lock);
    return m_activeSessionId;
}

std::optional<QString> DatabaseManager::activeSessionName() const
{
    Lock lock(m_lock);
    return m_activeSessionName;
}

double DatabaseManager::sessionElapsed() const
{
    Lock lock(m_lock);
    if (!m_sessionStartTime)
        return 0;
    return static_cast<double>(m_sessionStartTime->msecsTo(Clock::shared().now())) / 1000.0;
}

QString DatabaseManager::sessionElapsedString() const
{
    Lock lock(m_lock);
    // A clock set back before the start reads 00:00, never a time below zero.
    const auto t = std::max<int64_t>(0, static_cast<int64_t>(sessionElapsed()));
    const int64_t minutes = t / 60;
    const int64_t seconds = t - 60 * minutes;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
}

std::vector<SystemSnapshot> DatabaseManager::fetchSessionSamples(int64_t sessionId, const StopCheck& stopped)
{
    Lock lock(m_lock);
    if (!connected())
        return {};
    // A sample whose time is no number cannot be placed: it is left out.
    static const QByteArray placeable = "FROM session_samples WHERE session_id = ? AND " + isNumber("timestamp");
    static const QByteArray sql = kSnapshotColumns + placeable + " ORDER BY timestamp ASC;";
    static const QByteArray count = "SELECT COUNT(*) " + placeable + ';';
    return readSnapshots(count.constData(), sql.constData(), sessionId, stopped);
}

std::vector<RecordingSession> DatabaseManager::allSessions()
{
    Lock lock(m_lock);
    if (!connected())
        return {};
    // Newest first, but a session started later than now (a clock that was
    // wrong then) follows every session that started up to now. A session
    // whose start is no number cannot be placed in time and is left out.
    // Each counts the samples its timeline places, as
    // RecordingSession::placedSamples keeps them: those stamped up to now or
    // up to its end, whichever is later (an end that is no number is none).
    static const QByteArray sql = "SELECT s.id, s.name, s.started_at, s.ended_at,\n"
                                  "       (SELECT COUNT(*) FROM session_samples WHERE session_id = s.id\n"
                                  "        AND timestamp <= MAX(?1, COALESCE(CASE WHEN " + isNumber("s.ended_at")
        + " THEN s.ended_at END, ?1))) AS sample_count\n"
          "FROM sessions s WHERE " + isNumber("s.started_at") + "\n"
          "ORDER BY s.started_at > ?1 ASC, s.started_at DESC;";
    Statement query(m_db, sql);
    if (!query)
        return {};
    query.bindInt64(1, nowSeconds());
    std::vector<RecordingSession> sessions;
    while (query.step() == SQLITE_ROW) {
        RecordingSession session;
        session.id = query.columnInt64(0);
        session.name = query.columnText(1).value_or(QString());
        session.startedAt = dateFromSeconds(query.columnInt64(2));
        const std::optional<int64_t> ended = optionalInteger(query, 3);
        if (ended && *ended >= 1)
            session.endedAt = dateFromSeconds(*ended);
        session.sampleCount = query.columnInt64(4);
        sessions.push_back(std::move(session));
    }
    return sessions;
}

QString DatabaseManager::exportSessionCSV(int64_t sessionId)
{
    Lock lock(m_lock);
    return sessionCSV(fetchSessionSamples(sessionId));
}

QString DatabaseManager::sessionCSV(const std::vector<SystemSnapshot>& samples)
{
    if (samples.empty())
        return QStringLiteral("No data");
    const int cores = SystemInfo::shared().logicalCores;
    QString text = QStringLiteral(
        "Timestamp,CPU %,macOS Memory Pressure,Estimated Memory Pressure %,Disk Free Bytes,"
        "Upload Bytes/s,Download Bytes/s,Thermal State,Top CPU Process,Top CPU %\n");
    for (const SystemSnapshot& s : samples) {
        const QStringList fields {
            QDateTime::fromSecsSinceEpoch(s.timestamp, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            figureField(PlausibleValue::percent(s.cpuUsage), 1),
            MemoryPressureLevels::label(s.memoryPressureState),
            figureField(PlausibleValue::percent(s.memoryPressure), 1),
            figureField(PlausibleValue::byteCount(s.diskFree), 0),
            figureField(PlausibleValue::byteCount(s.uploadSpeed), 0),
            figureField(PlausibleValue::byteCount(s.downloadSpeed), 0),
            s.thermalState.value_or(QString()),
            s.topCPUProcess.value_or(QString()),
            figureField(PlausibleValue::processPercent(s.topCPUUsage, cores), 1),
        };
        bool first = true;
        for (const QString& field : fields) {
            if (!first)
                text += QLatin1Char(',');
            text += csvField(field);
            first = false;
        }
        text += QLatin1Char('\n');
    }
    return text;
}
