#pragma once

#include "history/HistoryKeeping.h"
#include "history/HistoryKeepingNotifier.h"
#include "history/RecordingSession.h"
#include "history/SystemSnapshot.h"
#include "incidents/ActiveIncidentState.h"
#include "incidents/IncidentKind.h"
#include "incidents/IncidentObservation.h"
#include "incidents/IncidentSeverity.h"
#include "incidents/PerformanceIncident.h"
#include "monitoring/MemoryPressureLevel.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class Statement;
struct sqlite3;
struct sqlite3_stmt;

// The one gateway to the history database: metric history, recording
// sessions, performance incidents and the summaries drawn from them.
//
// Every public call holds one recursive lock for its whole length, so calls
// from the main thread and from background threads never overlap. Without an
// open database every call gives its empty result (absent, empty list, no
// effect) and reports nothing.
//
// A file that could not be opened for a reason that may pass (a full disk, a
// folder that cannot be written yet, another program's lock, a failing disk)
// is opened again by the calls that follow, at most every few seconds; a
// schema that could not be made whole (a full disk at the first start, say)
// is tried again by every write until it is. Either way history is kept from
// then on without a restart, on one path whether the first start, a later
// start or a disk that filled while running met the obstacle; until then
// writes do nothing and reads answer empty. That history cannot be kept is
// told once (on standard output for a file that could not be opened, on
// standard error otherwise) until it is kept again, and historyKeeping()
// says so to the views.
//
// The definitions are spread by concern over src/history/: DatabaseManager.cpp
// (the connection), DatabaseSchema.cpp (tables, migrations, crash repair),
// DatabaseMetricHistory.cpp (metrics rows and pruning), DatabaseSessions.cpp
// (recordings and CSV), DatabaseIncidents.cpp and DatabaseIncidentEvidence.cpp
// (performance incidents), DatabaseStatistics.cpp (weekly figures and trends).
class DatabaseManager {
public:
    // Aggregates of a recent span of metric history.
    struct WeeklyStats {
        int64_t sampleCount = 0;
        QDateTime earliest;
        QDateTime latest;
        double avgCPU = 0;
        double peakCPU = 0;
        double avgPressure = 0;
        double peakPressure = 0;
        double minDiskFree = 0;
        double avgUpload = 0;
        double avgDownload = 0;

        bool operator==(const WeeklyStats&) const = default;
    };

    // One metric's recent mean against its longer baseline.
    struct TrendResult {
        enum class TrendDirection { rising, falling, steady };
        enum class TrendSeverity { normal, elevated, high };

        static constexpr std::array<TrendDirection, 3> allDirections {
            TrendDirection::rising, TrendDirection::falling, TrendDirection::steady
        };
        static constexpr std::array<TrendSeverity, 3> allSeverities {
            TrendSeverity::normal, TrendSeverity::elevated, TrendSeverity::high
        };
        static QString rawValue(TrendDirection direction);
        static QString rawValue(TrendSeverity severity);
        static std::optional<TrendDirection> directionFromRawValue(const QString& raw);
        static std::optional<TrendSeverity> severityFromRawValue(const QString& raw);

        QString metric; // "CPU" or "Memory Pressure"
        double shortTermAvg = 0;
        double longTermAvg = 0;
        TrendDirection trend = TrendDirection::steady;
        TrendSeverity severity = TrendSeverity::normal;

        // The metric's name followed by one sentence.
        QString summary() const;

        bool operator==(const TrendResult&) const = default;
    };

    // The process-wide store on DataFolder::path() + "/history.sqlite",
    // opened on first use from any thread and kept until the process ends.
    static DatabaseManager& shared();

    // Opens (creating when missing) the database at the path, prepares the
    // schema and closes what an earlier run left open. Never fails outward:
    // when the file cannot be opened the instance runs without a database.
    explicit DatabaseManager(const QString& databasePath);
    // Test hook: `setUp` is given the new connection before the schema is
    // prepared (to set the limits of a disk that is full, say), also when the
    // file is opened only on a later attempt.
    using ConnectionSetUp = std::function<void(sqlite3*)>;
    DatabaseManager(const QString& databasePath, const ConnectionSetUp& setUp);
    ~DatabaseManager();

    DatabaseManager(const DatabaseManager&) = delete;
    DatabaseManager& operator=(const DatabaseManager&) = delete;

    // Whether the file is open now; asking does not try to open it again.
    bool isOpen() const;
    // The least time between two attempts to open a file that could not be
    // opened, by Clock::uptime().
    static constexpr double kOpenRetrySeconds = 2;
    QString databasePath() const { return m_dbPath; }
    // Whether what the store is given is recorded, and if not, why: the file
    // could not be opened, its tables could not be made, or the last metrics
    // row or session sample could not be written for a reason that may pass
    // (a full disk).
    HistoryKeeping historyKeeping() const;
    // Tells each change of historyKeeping() after the store was made, and
    // that a file that could not be opened has been.
    HistoryKeepingNotifier* keepingNotifier() const { return m_keepingNotifier.get(); }

    // --- Metric history -------------------------------------------------

    void insertSnapshot(double cpu, double ram, double diskFree, double upload, double download,
                        double pressure, MemoryPressureLevel pressureState, const QString& thermalState,
                        std::optional<int> batteryPercentage, std::optional<bool> isCharging,
                        const std::optional<QString>& topCPUProcess, double topCPUUsage,
                        const std::optional<QString>& topRAMProcess, uint64_t topRAMBytes,
                        const QDateTime& timestamp);

    // Rows of the last `lastSeconds` seconds up to now, oldest first; a row
    // stamped later than now is left out.
    std::vector<SystemSnapshot> fetchHistory(int64_t lastSeconds = 86400);

    // Asked by a long read between its steps: true stops it there, and the
    // read answers what it has so far (which its caller drops).
    using StopCheck = std::function<bool()>;

    // The rows of fetchHistory's window as a chart of a long span needs them:
    // the time and id of every row, oldest first (in the order of
    // fetchHistory), read from the time index alone, and the whole rows at
    // the positions that `pick` chooses from the number of rows, in its order.
    //
    // A month is a quarter of a million rows: they are read in steps of a
    // few thousand, each under the lock, so other calls (the pointer over a
    // chart reading one row) wait for one step, never for the whole read.
    // `stopped` is asked between steps, outside the lock. A row removed
    // between two steps is left out of `picked`; `pickedPositions` holds the
    // positions of the rows that `picked` does hold.
    struct HistoryOutline {
        std::vector<int64_t> timestamps;
        std::vector<int64_t> ids;
        std::vector<SystemSnapshot> picked;
        std::vector<size_t> pickedPositions;
    };
    using RowPicker = std::function<std::vector<size_t>(size_t rowCount)>;
    static constexpr size_t kOutlineStepRows = 4096;
    static constexpr size_t kOutlineStepPicks = 16;
    HistoryOutline fetchHistoryOutline(int64_t lastSeconds, const RowPicker& pick, const StopCheck& stopped = {});
    // One whole row by its id; none once it is no longer stored.
    std::optional<SystemSnapshot> fetchHistoryRow(int64_t id);
    // One column's non-NULL values, oldest first; only the six metric
    // columns are accepted, any other name gives an empty list.
    std::vector<double> fetchMetricValues(const QString& column, int64_t lastSeconds);
    std::optional<double> averageCPU(int64_t lastSeconds);
    void pruneOldRecords(int64_t olderThanSeconds = 2592000);

    // --- Recording sessions ---------------------------------------------

    std::optional<int64_t> startSession(const QString& name);
    void stopSession();
    void insertSessionSample(double cpu, double ram, double diskFree, double upload, double download,
                             double pressure, MemoryPressureLevel pressureState, const QString& thermal,
                             const QString& topCpuName, double topCpuUsage);

    bool isRecording() const;
    std::optional<int64_t> activeSessionId() const;
    std::optional<QString> activeSessionName() const;
    double sessionElapsed() const;
    QString sessionElapsedString() const;

    // Oldest first; a sample whose time is no number is left out. `stopped`
    // is asked every few hundred rows; true ends the read with the rows read
    // so far.
    std::vector<SystemSnapshot> fetchSessionSamples(int64_t sessionId, const StopCheck& stopped = {});
    // Every session whose start is a number, each with the number of samples
    // its timeline places (see RecordingSession).
    std::vector<RecordingSession> allSessions();
    QString exportSessionCSV(int64_t sessionId);
    static QString sessionCSV(const std::vector<SystemSnapshot>& samples);

    // --- Performance incidents ------------------------------------------

    // Inserts an open incident, fills its evidence from the history between
    // its start and its detection, and answers its identifier.
    std::optional<int64_t> createIncident(const ActiveIncidentState& state, const QDateTime& detectedAt);
    // Replaces the kind and raises (never lowers) the severity of an open incident.
    void updateIncidentClassification(int64_t id, IncidentKind kind, IncidentSeverity severity);
    // Records, or clears when absent, the start of recovery of an open incident.
    void setIncidentRecoveryStarted(int64_t id, const std::optional<QDateTime>& at);
    // Merges one observation into an open incident's evidence and counts it.
    void updateIncidentEvidence(int64_t id, const IncidentObservation& observation);
    // Closes an open incident and recomputes its evidence over its whole span.
    // A confirmed recovery fills an empty recovery start with the end; an
    // incident ended by a gap in sampling (`recoveryConfirmed` false) keeps
    // its recovery start as it is, so one that was not recovering reads as
    // interrupted.
    void endIncident(int64_t id, const QDateTime& endedAt, bool recoveryConfirmed = true);
    // Newest start first; at most `limit` (clamped to 1 ... 500). An incident
    // whose start is no number, or of a kind or severity this program does
    // not know, is left out.
    std::vector<PerformanceIncident> fetchIncidents(int limit = 100);
    // Sets or clears the dismissal of every given incident, all or none.
    void setIncidentsDismissed(const std::vector<int64_t>& ids, bool dismissed, const QDateTime& at);
    // The stored rows from `preRoll` seconds before the start to `postRoll`
    // seconds after the end (to now while open), oldest first.
    std::vector<IncidentTimelineSample> fetchIncidentTimeline(const PerformanceIncident& incident,
                                                              double preRoll = 300, double postRoll = 120);

    // --- Summaries ------------------------------------------------------

    std::optional<WeeklyStats> weeklyStats(int64_t lastSeconds);
    std::vector<TrendResult> detectTrends(int64_t shortWindow = 900, int64_t longWindow = 3600);

private:
    // Opens the file and prepares its schema. A failure that may pass leaves
    // the store to try again (see connected()); any other (a file that is no
    // database, or a damaged one) leaves it without history for the run.
    void open();
    // Whether there is a connection, opening the file again first where an
    // earlier attempt failed for a reason that may pass and the last attempt
    // is kOpenRetrySeconds old. The calls that read or write ask it (but a
    // row read by the id an earlier read gave, which needs the file open).
    bool connected();
    // Creates the tables, adds the columns older files lack and closes what
    // a crash left open. A failure that may pass (a full disk, say) leaves
    // the schema incomplete, to be tried again; any other (a file of an odd
    // shape) is passed over, as it would fail again.
    void prepareSchema();
    // SQLITE_OK when the table has the column or it was added, else the
    // result of the failed step.
    int ensureColumn(const char* column, const char* definition, const char* table);
    // Whether a write may go ahead: the schema is whole, or is made whole now.
    bool writable();
    // What the connection's last failure means for the history.
    HistoryKeeping lastFailure() const;
    // Records whether history is kept; the first failure after it was kept
    // is told on standard error.
    void setKeeping(HistoryKeeping keeping);
    // Binds `boundValue` as ?1 and, when given, `secondValue` as ?2.
    std::vector<SystemSnapshot> readSnapshots(const char* countSql, const char* sql, int64_t boundValue,
                                              const StopCheck& stopped = {},
                                              std::optional<int64_t> secondValue = std::nullopt);
    void refreshIncidentEvidence(int64_t id, const QDateTime& from, const QDateTime& through);
    // The writes of every sampling cycle keep their statement prepared.
    Statement keptStatement(const char* sql);

    sqlite3* m_db = nullptr;
    QString m_dbPath;
    ConnectionSetUp m_setUp;
    // The uptime of the last attempt to open the file, while a later one may
    // succeed; none once it is open, or where every attempt would fail alike.
    std::optional<double> m_failedOpenAt;
    mutable std::recursive_mutex m_lock;
    std::optional<int64_t> m_activeSessionId;
    std::optional<QString> m_activeSessionName;
    std::optional<QDateTime> m_sessionStartTime;
    std::map<const char*, sqlite3_stmt*> m_keptStatements;
    // Once whole, the schema is never looked at again in this run.
    bool m_schemaWhole = false;
    HistoryKeeping m_keeping;
    bool m_toldNotKept = false;
    std::unique_ptr<HistoryKeepingNotifier> m_keepingNotifier = std::make_unique<HistoryKeepingNotifier>();
};
