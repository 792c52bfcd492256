// DatabaseManager: the metrics rows, their reads and the pruning of old rows.

#include "history/DatabaseManager.h"

#include "common/Console.h"
#include "history/DatabaseValues.h"
#include "history/Statement.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <sqlite3.h>

using namespace DatabaseValues;

namespace {

constexpr const char* kInsertSnapshot =
    "INSERT INTO metrics_history\n"
    "    (timestamp, cpu_usage, ram_usage, disk_free, upload_speed,\n"
    "     download_speed, memory_pressure, memory_pressure_state, thermal_state,\n"
    "     battery_percentage, is_charging, top_cpu_process,\n"
    "     top_cpu_usage, top_ram_process, top_ram_bytes)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

// Reads of one row that the pointer over a chart waits for, counted while
// they wait for the lock. A long read that goes on step by step lets them in
// between two of its steps: the lock is not fair, and the long read would
// otherwise take it again before a waiting thread has woken up.
std::atomic_int g_waitingRowReads { 0 };

void letWaitingRowReadsIn()
{
    // Bounded, in case the long read's caller holds the lock itself.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (g_waitingRowReads.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
}

// The metric columns a caller may name, and whether each holds a percent or
// a byte count; nothing else reaches the SQL text.
constexpr struct {
    const char* name;
    bool percent;
} kMetricColumns[] = {
    { "cpu_usage", true },       { "ram_usage", true },      { "disk_free", false },
    { "upload_speed", false },   { "download_speed", false }, { "memory_pressure", true },
};

// Thermal states and process names repeat from row to row: a long read
// shares one copy of each recent text instead of allocating it per row.
class RecentTexts {
public:
    std::optional<QString> read(const Statement& row, int column)
    {
        if (row.isNull(column))
            return std::nullopt;
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(row.handle(), column));
        if (!bytes)
            return std::nullopt;
        const QByteArrayView utf8(bytes, sqlite3_column_bytes(row.handle(), column));
        for (const Entry& entry : m_entries) {
            if (entry.utf8 == utf8)
                return entry.text;
        }
        Entry& slot = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        slot.utf8 = utf8.toByteArray();
        slot.text = QString::fromUtf8(utf8);
        return slot.text;
    }

private:
    struct Entry {
        QByteArray utf8;
        QString text;
    };
    std::array<Entry, 8> m_entries;
    size_t m_next = 0;
};

SystemSnapshot snapshotFromRow(const Statement& row, RecentTexts& thermalTexts, RecentTexts& processTexts)
{
    SystemSnapshot s;
    s.timestamp = row.columnInt64(0);
    s.cpuUsage = figure(row, 1);
    s.ramUsage = figure(row, 2);
    s.diskFree = figure(row, 3);
    s.uploadSpeed = figure(row, 4);
    s.downloadSpeed = figure(row, 5);
    s.memoryPressure = figure(row, 6);
    s.memoryPressureState = pressureLevel(row, 7);
    s.thermalState = thermalTexts.read(row, 8);
    s.topCPUProcess = processTexts.read(row, 9);
    s.topCPUUsage = figure(row, 10);
    return s;
}

} // namespace

void DatabaseManager::insertSnapshot(double cpu, double ram, double diskFree, double upload, double download,
                                     double pressure, MemoryPressureLevel pressureState,
                                     const QString& thermalState, std::optional<int> batteryPercentage,
                                     std::optional<bool> isCharging, const std::optional<QString>& topCPUProcess,
                                     double topCPUUsage, const std::optional<QString>& topRAMProcess,
                                     uint64_t topRAMBytes, const QDateTime& timestamp)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    Statement insert = keptStatement(kInsertSnapshot);
    if (!insert)
        return;
    insert.bindInt64(1, wholeSeconds(timestamp));
    insert.bindDouble(2, cpu);
    insert.bindDouble(3, ram);
    insert.bindDouble(4, diskFree);
    insert.bindDouble(5, upload);
    insert.bindDouble(6, download);
    insert.bindDouble(7, pressure);
    insert.bindInt(8, MemoryPressureLevels::rawValue(pressureState));
    insert.bindText(9, thermalState);
    insert.bindOptionalInt(10, batteryPercentage);
    insert.bindOptionalBool(11, isCharging);
    insert.bindText(12, topCPUProcess);
    insert.bindDouble(13, topCPUUsage);
    insert.bindText(14, topRAMProcess);
    insert.bindInt64(15, clampedBytes(topRAMBytes));
    if (insert.step() != SQLITE_DONE) {
        Console::printLine(QStringLiteral("Could not insert row."));
        // A row a full disk refused: history is not kept until one is written.
        const HistoryKeeping failure = lastFailure();
        if (!failure.isKept())
            setKeeping(failure);
    } else if (!m_keeping.isKept()) {
        setKeeping({});
    }
}

std::vector<SystemSnapshot> DatabaseManager::readSnapshots(const char* countSql, const char* sql, int64_t boundValue,
                                                           const StopCheck& stopped,
                                                           std::optional<int64_t> secondValue)
{
    std::vector<SystemSnapshot> result;
    Statement query(m_db, sql);
    if (!query)
        return result;
    {
        // Growing the list row by row costs far more than counting first.
        Statement count(m_db, countSql);
        if (count) {
            count.bindInt64(1, boundValue);
            if (secondValue)
                count.bindInt64(2, *secondValue);
            if (count.step() == SQLITE_ROW)
                result.reserve(static_cast<size_t>(std::max<int64_t>(0, count.columnInt64(0))));
        }
    }
    query.bindInt64(1, boundValue);
    if (secondValue)
        query.bindInt64(2, *secondValue);
    RecentTexts thermalTexts;
    RecentTexts processTexts;
    constexpr size_t kRowsBetweenChecks = 512;
    while (query.step() == SQLITE_ROW) {
        result.push_back(snapshotFromRow(query, thermalTexts, processTexts));
        if (stopped && result.size() % kRowsBetweenChecks == 0 && stopped())
            break;
    }
    return result;
}

std::vector<SystemSnapshot> DatabaseManager::fetchHistory(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!connected())
        return {};
    // The window ends now: a row stamped later stays stored but is no part
    // of the last seconds (nor of the trends read from them).
    static const QByteArray sql = QByteArray(kSnapshotColumns)
        + "FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?2 ORDER BY timestamp ASC;";
    const int64_t now = nowSeconds();
    return readSnapshots("SELECT COUNT(*) FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?2;",
                         sql.constData(), now - lastSeconds, {}, now);
}

DatabaseManager::HistoryOutline DatabaseManager::fetchHistoryOutline(int64_t lastSeconds, const RowPicker& pick,
                                                                     const StopCheck& stopped)
{
    HistoryOutline outline;
    const auto stop = [&stopped] { return stopped && stopped(); };
    // The range ends now: a row stamped later (a clock that was wrong when it
    // was written) stays stored but lies outside every range.
    const int64_t until = nowSeconds();
    const int64_t since = until - lastSeconds;
    // A row is stored at most every 10 s (more only when the clock went
    // back): room for that many spares growing the lists row by row.
    const auto expected = static_cast<size_t>(std::clamp<int64_t>(lastSeconds / 10 + 2, 0, 1 << 22));

    // The time index holds every row's time and id: no row is read here. Each
    // step goes on after the last (time, id) read, in the index's order.
    for (bool first = true;; first = false) {
        if (stop())
            return outline;
        letWaitingRowReadsIn();
        Lock lock(m_lock);
        if (first ? !connected() : !m_db)
            return outline;
        if (first) {
            outline.ids.reserve(expected);
            outline.timestamps.reserve(expected);
        }
        Statement keys(m_db, first ? "SELECT id, timestamp FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?4\n"
                                     "ORDER BY timestamp ASC, id ASC LIMIT ?3;"
                                   : "SELECT id, timestamp FROM metrics_history\n"
                                     "WHERE timestamp >= ?1 AND timestamp <= ?4 AND (timestamp > ?1 OR id > ?2)\n"
                                     "ORDER BY timestamp ASC, id ASC LIMIT ?3;");
        if (!keys)
            return outline;
        keys.bindInt64(1, first ? since : outline.timestamps.back());
        if (!first)
            keys.bindInt64(2, outline.ids.back());
        keys.bindInt64(3, static_cast<int64_t>(kOutlineStepRows));
        keys.bindInt64(4, until);
        size_t read = 0;
        while (keys.step() == SQLITE_ROW) {
            outline.ids.push_back(keys.columnInt64(0));
            outline.timestamps.push_back(keys.columnInt64(1));
            ++read;
        }
        if (read < kOutlineStepRows)
            break;
    }
    if (outline.ids.empty() || !pick)
        return outline;

    const std::vector<size_t> positions = pick(outline.ids.size());
    outline.picked.reserve(positions.size());
    outline.pickedPositions.reserve(positions.size());
    RecentTexts thermalTexts;
    RecentTexts processTexts;
    static const QByteArray sql = QByteArray(kSnapshotColumns) + "FROM metrics_history WHERE id = ?;";
    for (size_t from = 0; from < positions.size(); from += kOutlineStepPicks) {
        if (stop())
            return outline;
        letWaitingRowReadsIn();
        Lock lock(m_lock);
        if (!m_db)
            return outline;
        Statement row(m_db, sql);
        if (!row)
            return outline;
        for (size_t k = from; k < std::min(positions.size(), from + kOutlineStepPicks); ++k) {
            const size_t position = positions[k];
            if (position >= outline.ids.size())
                continue;
            row.bindInt64(1, outline.ids[position]);
            if (row.step() == SQLITE_ROW) {
                outline.picked.push_back(snapshotFromRow(row, thermalTexts, processTexts));
                outline.pickedPositions.push_back(position);
            }
            row.resetAndClear();
        }
    }
    return outline;
}

std::optional<SystemSnapshot> DatabaseManager::fetchHistoryRow(int64_t id)
{
    std::unique_lock<std::recursive_mutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        g_waitingRowReads.fetch_add(1, std::memory_order_acq_rel);
        lock.lock();
        g_waitingRowReads.fetch_sub(1, std::memory_order_acq_rel);
    }
    if (!m_db)
        return std::nullopt;
    // Read at every move of the pointer over a chart: kept prepared.
    static const QByteArray sql = QByteArray(kSnapshotColumns) + "FROM metrics_history WHERE id = ?;";
    Statement row = keptStatement(sql.constData());
    if (!row)
        return std::nullopt;
    row.bindInt64(1, id);
    if (row.step() != SQLITE_ROW)
        return std::nullopt;
    RecentTexts thermalTexts;
    RecentTexts processTexts;
    return snapshotFromRow(row, thermalTexts, processTexts);
}

std::vector<double> DatabaseManager::fetchMetricValues(const QString& column, int64_t lastSeconds)
{
    QByteArray value;
    for (const auto& known : kMetricColumns) {
        if (column == QLatin1String(known.name))
            value = known.percent ? plausiblePercent(known.name) : plausibleByteCount(known.name);
    }
    Lock lock(m_lock);
    if (value.isEmpty() || !connected())
        return {};
    // Only the rows up to now, and only figures that can be real: a row
    // stamped later or an impossible value would sway every window it is in.
    const QByteArray sql = "SELECT " + value
        + " FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?2 ORDER BY timestamp ASC;";
    Statement query(m_db, sql);
    if (!query)
        return {};
    const int64_t now = nowSeconds();
    query.bindInt64(1, now - lastSeconds);
    query.bindInt64(2, now);
    std::vector<double> values;
    while (query.step() == SQLITE_ROW) {
        if (!query.isNull(0))
            values.push_back(query.columnDouble(0));
    }
    return values;
}

std::optional<double> DatabaseManager::averageCPU(int64_t lastSeconds)
{
    Lock lock(m_lock);
    if (!connected())
        return std::nullopt;
    static const QByteArray sql = "SELECT AVG(" + plausiblePercent("cpu_usage")
        + ") FROM metrics_history WHERE timestamp >= ?1 AND timestamp <= ?2;";
    Statement query(m_db, sql.constData());
    if (!query)
        return std::nullopt;
    const int64_t now = nowSeconds();
    query.bindInt64(1, now - lastSeconds);
    query.bindInt64(2, now);
    if (query.step() == SQLITE_ROW && !query.isNull(0))
        return query.columnDouble(0);
    return std::nullopt;
}

void DatabaseManager::pruneOldRecords(int64_t olderThanSeconds)
{
    Lock lock(m_lock);
    if (!writable())
        return;
    const int64_t cutoff = nowSeconds() - olderThanSeconds;
    {
        Statement metrics(m_db, "DELETE FROM metrics_history WHERE timestamp < ?;");
        if (metrics) {
            metrics.bindInt64(1, cutoff);
            if (metrics.step() != SQLITE_DONE)
                Console::printLine(QStringLiteral("Could not delete old rows."));
        }
    }
    // Ended recordings stay 90 days, whatever the argument.
    const int64_t sessionCutoff = nowSeconds() - 7776000;
    {
        Statement samples(m_db,
                          "DELETE FROM session_samples WHERE session_id IN (SELECT id FROM sessions "
                          "WHERE ended_at IS NOT NULL AND ended_at < ?);");
        if (samples) {
            samples.bindInt64(1, sessionCutoff);
            samples.step();
        }
    }
    {
        Statement sessions(m_db, "DELETE FROM sessions WHERE ended_at IS NOT NULL AND ended_at < ?;");
        if (sessions) {
            sessions.bindInt64(1, sessionCutoff);
            sessions.step();
        }
    }
    {
        Statement incidents(m_db, "DELETE FROM performance_incidents WHERE ended_at IS NOT NULL AND ended_at < ?;");
        if (incidents) {
            incidents.bindInt64(1, cutoff);
            incidents.step();
        }
    }
}
