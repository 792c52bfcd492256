/*
 * Exercises the recording sessions of the history store against a database file and a clock each
 * test moves by hand: one recording at a time, samples taken while it runs, sessions listed with
 * their sample counts, lengths measured and samples exported as CSV. The RecordingSessions fixture
 * builds on StoreTest, whose store(), m_clock, path() and kNow give each test its database and
 * starting time. RawDatabase opens the same file directly, either to check the stored columns or
 * to plant rows the store would not write itself. Several tests set the clock back or plant stamps
 * ahead of now, to pin how lengths and ordering behave when the clock is wrong.
 */
#include "HistoryTestSupport.h"

#include "common/NumberFormat.h"
#include "common/PlausibleValue.h"
#include "monitoring/SystemInfo.h"

#include <cmath>
#include <limits>

using historytest::RawDatabase;
using historytest::StoreTest;

class RecordingSessions : public StoreTest {
protected:
    // Every figure comes from cpu, so each stored row can be told apart: the second and sixth
    // figures are cpu + 1, disk 2e9, upload 100, download 200, level warning and top CPU cpu / 2.
    // sample(30), for example, exports as 30.0, Warning, 31.0 and 15.0.
    void sample(double cpu, const QString& thermal = QStringLiteral("Nominal"), const QString& top = QStringLiteral("make"))
    {
        store().insertSessionSample(cpu, cpu + 1, 2e9, 100, 200, cpu + 1, MemoryPressureLevel::warning, thermal, top, cpu / 2);
    }
};

TEST_F(RecordingSessions, LifeCycle)
{
    // Idle: nothing to stop, nothing to sample.
    store().stopSession();
    // Sampling while idle stores nothing; the session_samples query further down finds only the
    // two rows sampled during the recording.
    sample(1);
    EXPECT_FALSE(store().isRecording());
    EXPECT_EQ(store().sessionElapsed(), 0);
    EXPECT_EQ(store().sessionElapsedString(), QStringLiteral("00:00"));

    // The 0.4 s offset separates the two clocks: elapsed counts from the exact start (3 + 3722 =
    // 3725), while the stored stamps drop the fraction, so the end at kNow + 7627.4 is stored as
    // 1760007627.
    m_clock.advance(0.4);
    const auto id = store().startSession(QStringLiteral("Compile run"));
    ASSERT_TRUE(id);
    EXPECT_TRUE(store().isRecording());
    EXPECT_EQ(store().activeSessionId(), id);
    EXPECT_EQ(store().activeSessionName(), QStringLiteral("Compile run"));
    // The second start returns an empty id and leaves the first recording and its name in place.
    EXPECT_FALSE(store().startSession(QStringLiteral("second"))); // one recording at a time

    sample(10);
    m_clock.advance(3);
    sample(20);
    m_clock.advance(3722);
    EXPECT_DOUBLE_EQ(store().sessionElapsed(), 3725);
    // Minutes do not wrap into hours: 3725 s is 62 min 5 s, and 7627 s is 127 min 7 s.
    EXPECT_EQ(store().sessionElapsedString(), QStringLiteral("62:05"));
    m_clock.advance(3902);
    EXPECT_EQ(store().sessionElapsedString(), QStringLiteral("127:07"));
    store().stopSession();

    EXPECT_FALSE(store().isRecording());
    EXPECT_FALSE(store().activeSessionId());
    EXPECT_FALSE(store().activeSessionName());
    EXPECT_EQ(store().sessionElapsedString(), QStringLiteral("00:00"));
    // The raw rows show that the sample stamps are whole seconds (0.4 and 3.4 s after kNow give
    // ...000 and ...003) and that the warning level is stored as 2.
    RawDatabase raw(path());
    EXPECT_EQ(raw.rows("SELECT id, name, started_at, ended_at FROM sessions;"),
              QStringList { QStringLiteral("%1|Compile run|1760000000|1760007627").arg(*id) });
    EXPECT_EQ(raw.rows("SELECT session_id, timestamp, cpu_usage, memory_pressure_state, thermal_state, "
                       "top_cpu_process, top_cpu_usage FROM session_samples ORDER BY id;"),
              (QStringList { QStringLiteral("%1|1760000000|10.0|2|Nominal|make|5.0").arg(*id),
                             QStringLiteral("%1|1760000003|20.0|2|Nominal|make|10.0").arg(*id) }));

    // A new recording can start once the last one stopped.
    EXPECT_TRUE(store().startSession(QString()));
    // A null name is kept as an empty name. activeSessionName() therefore holds a value here,
    // unlike the empty result it gives while nothing records.
    EXPECT_EQ(store().activeSessionName(), QString());
}

TEST_F(RecordingSessions, ListNewestFirstWithTheirSampleCounts)
{
    const auto first = store().startSession(QStringLiteral("first"));
    sample(1);
    sample(2);
    m_clock.advance(10);
    store().stopSession();
    m_clock.advance(50);
    const auto second = store().startSession(QStringLiteral("second"));
    RawDatabase(path()).exec("INSERT INTO sessions (name, started_at, ended_at) VALUES ('zero end', 5, 0);");

    const auto sessions = store().allSessions();
    ASSERT_EQ(sessions.size(), 3u);
    const auto at = [](int64_t s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC); };
    // "second" started at kNow + 60 (10 s recording plus the 50 s pause). It is still running, so
    // it has no end and counts no samples.
    EXPECT_EQ(sessions[0], (RecordingSession { *second, QStringLiteral("second"), at(kNow + 60), std::nullopt, 0 }));
    EXPECT_EQ(sessions[1], (RecordingSession { *first, QStringLiteral("first"), at(kNow), at(kNow + 10), 2 }));
    EXPECT_EQ(sessions[2].name, QStringLiteral("zero end"));
    EXPECT_FALSE(sessions[2].endedAt);

    EXPECT_EQ(sessions[1].durationString(), QStringLiteral("10s"));
    // The sessions were fetched before this advance, yet the running one measures to the current
    // clock: kNow + 135 − (kNow + 60) = 75 s.
    m_clock.advance(75); // a running session measures to now
    EXPECT_EQ(sessions[0].durationString(), QStringLiteral("1m 15s"));
}

// Below a minute the seconds are cut, not rounded (59.9 gives 59s). From an hour on, seconds are
// dropped and hours never roll into days (90061 s gives 25h 1m). An end before the start gives 0s
// and a duration of at least zero.
TEST(RecordingSession, DurationString)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        { 0, "0s" }, { 45.7, "45s" }, { 59.9, "59s" }, { 60, "1m 0s" }, { 61, "1m 1s" },
        { 3599, "59m 59s" }, { 3600, "1h 0m" }, { 7322, "2h 2m" }, { 90061, "25h 1m" },
        { -3600, "0s" }, { -0.5, "0s" }, // an end stored before the start
    };
    for (const auto& c : cases) {
        // The end is built in milliseconds from the start, so the fractional cases reach the
        // formatter intact.
        RecordingSession session { 1, QStringLiteral("s"), start,
                                   start.addMSecs(static_cast<qint64>(c.seconds * 1000)), 0 };
        EXPECT_EQ(session.durationString(), QLatin1String(c.expected)) << c.seconds;
        EXPECT_GE(session.duration(), 0) << c.seconds;
    }
}

TEST_F(RecordingSessions, AClockSetBackNeverMakesALengthNegative)
{
    store().startSession(QStringLiteral("set back"));
    // Now is an hour before the start, so the elapsed text clamps to 00:00 instead of going
    // negative.
    m_clock.advance(-3600);
    EXPECT_EQ(store().sessionElapsedString(), QStringLiteral("00:00"));
    sample(5);
    store().stopSession();
    // Stored as ending an hour before it began; a recording still running
    // that started later than now measures nothing either.
    store().startSession(QStringLiteral("running"));
    m_clock.advance(-60);

    const auto sessions = store().allSessions();
    ASSERT_EQ(sessions.size(), 2u);
    for (const RecordingSession& session : sessions) {
        SCOPED_TRACE(session.name.toStdString());
        EXPECT_EQ(session.duration(), 0);
        EXPECT_EQ(session.durationString(), QStringLiteral("0s"));
    }
    // The negative span is kept in the database as written; only the lengths read from it are
    // clamped.
    EXPECT_EQ(RawDatabase(path()).scalar("SELECT ended_at - started_at FROM sessions WHERE name = 'set back';"),
              QStringLiteral("-3600"));
}

TEST_F(RecordingSessions, SessionsThatStartedUpToNowComeFirst)
{
    // Newest first among the sessions that started up to now; those stamped
    // later by a clock that was ahead follow them, newest first too.
    constexpr int64_t kDecade = 3652 * 86400;
    const QString sql = QStringLiteral("INSERT INTO sessions (name, started_at, ended_at) VALUES "
                                       "('an hour ago', %1, %2), ('ten years ahead', %3, %4), "
                                       "('a minute ago', %5, %6), ('a second ahead', %7, NULL), "
                                       "('just now', %8, NULL);")
                            .arg(kNow - 3600).arg(kNow - 3000).arg(kNow + kDecade).arg(kNow + kDecade + 60)
                            .arg(kNow - 60).arg(kNow - 30).arg(kNow + 1).arg(kNow);
    // Opens the store first, so its sessions table is in place before RawDatabase writes into it.
    store();
    RawDatabase(path()).exec(sql.toUtf8().constData());
    QStringList names;
    for (const RecordingSession& session : store().allSessions())
        names << session.name;
    // Sessions that started up to now come first, newest first (kNow, kNow − 60, kNow − 3600).
    // After them come the future ones, also newest first, so kNow + kDecade precedes kNow + 1.
    EXPECT_EQ(names, (QStringList { "just now", "a minute ago", "an hour ago", "ten years ahead", "a second ahead" }));

    // Once the clock reaches a start, that session takes its place by time.
    m_clock.advance(1);
    names.clear();
    for (const RecordingSession& session : store().allSessions())
        names << session.name;
    EXPECT_EQ(names, (QStringList { "a second ahead", "just now", "a minute ago", "an hour ago", "ten years ahead" }));
}

TEST_F(RecordingSessions, MissingFiguresReadAsMissingNotAsZero)
{
    // SQLite stores a NaN as NULL: such a figure comes back as NaN, through
    // session samples, metrics rows and incident timelines alike, and is
    // exported as an empty field.
    const auto id = store().startSession(QStringLiteral("gaps"));
    // Every figure is NaN here; only the level, thermal state and process name carry values.
    store().insertSessionSample(std::nan(""), std::nan(""), std::nan(""), std::nan(""), std::nan(""), std::nan(""),
                                MemoryPressureLevel::normal, QStringLiteral("Nominal"), QStringLiteral("make"),
                                std::nan(""));
    m_clock.advance(1);
    sample(30);
    store().stopSession();
    // A metrics row with NaN figures, five seconds before kNow, for fetchHistory and the incident
    // timeline to read back.
    insertRow(kNow - 5, std::nan(""), std::nan(""), MemoryPressureLevel::normal, QStringLiteral("Nominal"),
              std::nullopt, std::nullopt, std::nan(""), std::nullopt, 0, std::nan(""), std::nan(""), std::nan(""));
    RawDatabase raw(path());
    // Both NaN figures were stored as NULL in the raw table.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM session_samples WHERE cpu_usage IS NULL AND top_cpu_usage IS NULL;"),
              QStringLiteral("1"));

    const auto missing = [](const SystemSnapshot& s) {
        return std::isnan(s.cpuUsage) && std::isnan(s.ramUsage) && std::isnan(s.diskFree) && std::isnan(s.uploadSpeed)
            && std::isnan(s.downloadSpeed) && std::isnan(s.memoryPressure) && std::isnan(s.topCPUUsage);
    };
    const auto samples = store().fetchSessionSamples(*id);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_TRUE(missing(samples[0]));
    EXPECT_EQ(samples[1].cpuUsage, 30);
    EXPECT_EQ(samples[1].topCPUUsage, 15);
    // With the clock at kNow + 1, the 60-second window covers the row at kNow − 5 and no other.
    const auto rows = store().fetchHistory(60);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(missing(rows[0]));

    PerformanceIncident incident;
    // A zero-length incident at kNow − 10. With the default arguments its timeline still takes in
    // the row five seconds later.
    incident.startedAt = QDateTime::fromSecsSinceEpoch(kNow - 10, Qt::UTC);
    incident.endedAt = incident.startedAt;
    const auto timeline = store().fetchIncidentTimeline(incident);
    ASSERT_EQ(timeline.size(), 1u);
    EXPECT_TRUE(std::isnan(timeline[0].cpuUsage));
    EXPECT_TRUE(std::isnan(timeline[0].memoryPressure));
    EXPECT_TRUE(std::isnan(timeline[0].uploadSpeed));
    EXPECT_TRUE(std::isnan(timeline[0].downloadSpeed));
    EXPECT_TRUE(std::isnan(timeline[0].topCPUUsage));

    const QStringList lines = store().exportSessionCSV(*id).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    // NaN figures export as empty fields, while the level, thermal state and process keep their
    // text.
    EXPECT_EQ(lines[1], QStringLiteral("2025-10-09 08:53:20,,Normal,,,,,Nominal,make,"));
    EXPECT_EQ(lines[2], QStringLiteral("2025-10-09 08:53:21,30.0,Warning,31.0,2000000000,100,200,Nominal,make,15.0"));
}

TEST_F(RecordingSessions, ATimeAxisPlacesNoSampleStampedAheadOfNowAndTheEnd)
{
    constexpr int64_t kDecade = 3652 * 86400;
    const auto at = [](int64_t s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC); };
    std::vector<SystemSnapshot> samples;
    // Two stamps in the past, one 5 s ahead and one a decade ahead, to test which of them a
    // session's time axis keeps.
    for (const int64_t t : { kNow - 600, kNow - 300, kNow + 5, kNow + kDecade }) {
        SystemSnapshot sample;
        sample.timestamp = t;
        samples.push_back(sample);
    }
    const auto times = [](const std::vector<SystemSnapshot>& placed) {
        std::vector<int64_t> out;
        for (const SystemSnapshot& s : placed)
            out.push_back(s.timestamp);
        return out;
    };
    // Ended before now, or running: up to now.
    EXPECT_EQ(times(RecordingSession { 1, "a", at(kNow - 600), at(kNow - 300), 4 }.placedSamples(samples)),
              (std::vector<int64_t> { kNow - 600, kNow - 300 }));
    EXPECT_EQ(times(RecordingSession { 1, "a", at(kNow - 600), std::nullopt, 4 }.placedSamples(samples)),
              (std::vector<int64_t> { kNow - 600, kNow - 300 }));
    // Recorded while the clock ran ahead and stopped so: up to its end.
    EXPECT_EQ(times(RecordingSession { 1, "a", at(kNow - 600), at(kNow + kDecade), 4 }.placedSamples(samples)),
              (std::vector<int64_t> { kNow - 600, kNow - 300, kNow + 5, kNow + kDecade }));
}

TEST(SessionCsv, TextOfSamples)
{
    // No samples gives the plain text "No data", with no header.
    EXPECT_EQ(DatabaseManager::sessionCSV({}), QStringLiteral("No data"));

    // Export rounds to one decimal or to whole numbers: 12.34 becomes 12.3 and 2048.6 becomes
    // 2049. The ram figure (0 here) has no column.
    const SystemSnapshot plain { 1'760'000'000, 12.34, 0, 5.0e11, 1024.4, 2048.6, 45.05, MemoryPressureLevel::normal,
                                 QStringLiteral("Nominal"), QStringLiteral("kwin_x11"), 7.25 };
    const QString header = QStringLiteral(
        "Timestamp,CPU %,macOS Memory Pressure,Estimated Memory Pressure %,Disk Free Bytes,Upload Bytes/s,"
        "Download Bytes/s,Thermal State,Top CPU Process,Top CPU %\n");
    EXPECT_EQ(DatabaseManager::sessionCSV({ plain }),
              header + QStringLiteral("2025-10-09 08:53:20,12.3,Normal,45.0,500000000000,1024,2049,Nominal,kwin_x11,7.2\n"));

    // A missing and an empty text both export as an empty field. A comma, quote, line feed or
    // carriage return wraps the field in double quotes, with each inner quote doubled.
    const struct {
        std::optional<QString> thermal;
        std::optional<QString> top;
        const char* expectedTail;
    } cases[] = {
        { std::nullopt, std::nullopt, ",,0.0" },
        { QString(), QString(), ",,0.0" },
        { QStringLiteral("Fair"), QStringLiteral("Web Content, tab"), "Fair,\"Web Content, tab\",0.0" },
        { QStringLiteral("Fair"), QStringLiteral("say \"hi\""), "Fair,\"say \"\"hi\"\"\",0.0" },
        { QStringLiteral("Fair"), QStringLiteral("two\nlines"), "Fair,\"two\nlines\",0.0" },
        { QStringLiteral("Fair"), QStringLiteral("carriage\rreturn"), "Fair,\"carriage\rreturn\",0.0" },
    };
    for (const auto& c : cases) {
        // Stamp 0 formats as the epoch in UTC; the level unavailable exports as "Unavailable".
        SystemSnapshot s { 0, 0, 0, 0, 0, 0, 0, MemoryPressureLevel::unavailable, c.thermal, c.top, 0 };
        const QString text = DatabaseManager::sessionCSV({ s, s });
        const QString line = QStringLiteral("1970-01-01 00:00:00,0.0,Unavailable,0.0,0,0,0,") + QLatin1String(c.expectedTail) + '\n';
        EXPECT_EQ(text, header + line + line) << c.expectedTail;
    }
}

TEST(SessionCsv, FiguresThatCannotBeRealAreEmptyFieldsAsMissingOnesAre)
{
    // What a chart draws as a gap is an empty field: each column by the
    // bounds of its kind of figure; the real figures beside it stay as they are.
    const double inf = std::numeric_limits<double>::infinity();
    // The top-process ceiling depends on the logical core count of the machine running the test,
    // so it is computed rather than written as a number.
    const double processCeiling = PlausibleValue::processPercentCeiling(SystemInfo::shared().logicalCores);
    const struct {
        double cpu, pressure, disk, upload, download, topCPU;
        // Negatives, infinities, 1e300, percentages above 100 and a top CPU beyond the ceiling all
        // become empty fields. Zero, 100, 1e18 bytes and the ceiling itself are kept, while 9.3e18
        // and 1e19 bytes are not.
        const char* expected;
    } cases[] = {
        { -1, -1, -1, -1, -1, -1, ",,Normal,,,,,Nominal,make," },
        { inf, inf, inf, inf, inf, inf, ",,Normal,,,,,Nominal,make," },
        { 1e300, 1e300, 1e300, 1e300, 1e300, 1e300, ",,Normal,,,,,Nominal,make," },
        { -inf, 100.5, 1e19, -0.5, 9.3e18, processCeiling + 1, ",,Normal,,,,,Nominal,make," },
        { std::nan(""), 101, 0, 0, 0, -0.1, ",,Normal,,0,0,0,Nominal,make," },
        { 100, 0, 1e18, 1, 2, processCeiling, ",100.0,Normal,0.0,1000000000000000000,1,2,Nominal,make," },
    };
    for (const auto& c : cases) {
        const SystemSnapshot s { 0, c.cpu, 0, c.disk, c.upload, c.download, c.pressure, MemoryPressureLevel::normal,
                                 QStringLiteral("Nominal"), QStringLiteral("make"), c.topCPU };
        const QStringList lines = DatabaseManager::sessionCSV({ s }).split(QLatin1Char('\n'));
        // The lines are the header, one sample and the empty text after the closing line break.
        ASSERT_EQ(lines.size(), 3);
        QString expected = QStringLiteral("1970-01-01 00:00:00") + QLatin1String(c.expected);
        // The ceiling's text varies by machine, so it is appended here instead of being written in
        // the table.
        if (c.topCPU == processCeiling)
            expected += NumberFormat::fixed(processCeiling, 1);
        EXPECT_EQ(lines[1], expected) << c.expected;
    }
}

TEST_F(RecordingSessions, ExportReadsTheStoredSamplesOfOneSession)
{
    const auto id = store().startSession(QStringLiteral("export"));
    // The empty thermal state and process are stored as empty strings, not NULL (the raw row reads
    // "|"), and read back as empty.
    sample(50, QString(), QString()); // empty texts stay empty texts in session samples
    m_clock.advance(2);
    sample(60, QStringLiteral("Serious"), QStringLiteral("ld, gold"));
    store().stopSession();

    EXPECT_EQ(RawDatabase(path()).rows("SELECT thermal_state, top_cpu_process FROM session_samples ORDER BY id;"),
              (QStringList { "|", "Serious|ld, gold" }));
    const auto samples = store().fetchSessionSamples(*id);
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].thermalState, QString());
    EXPECT_EQ(samples[0].memoryPressureState, MemoryPressureLevel::warning);
    EXPECT_EQ(store().exportSessionCSV(*id),
              QStringLiteral("Timestamp,CPU %,macOS Memory Pressure,Estimated Memory Pressure %,Disk Free Bytes,"
                             "Upload Bytes/s,Download Bytes/s,Thermal State,Top CPU Process,Top CPU %\n"
                             "2025-10-09 08:53:20,50.0,Warning,51.0,2000000000,100,200,,,25.0\n"
                             "2025-10-09 08:53:22,60.0,Warning,61.0,2000000000,100,200,Serious,\"ld, gold\",30.0\n"));
    // An id with no samples exports "No data" and fetches an empty list, just as an empty sample
    // list does.
    EXPECT_EQ(store().exportSessionCSV(*id + 1), QStringLiteral("No data"));
    EXPECT_TRUE(store().fetchSessionSamples(*id + 1).empty());
}

TEST_F(RecordingSessions, ALongSampleReadStopsWhenAsked)
{
    const auto id = store().startSession(QStringLiteral("long"));
    store().stopSession();
    // A recursive query inserts 2000 samples for the stopped session: i runs from 0 to 1999, the
    // stamp is kNow + i and cpu_usage is i.
    RawDatabase(path()).exec(("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                              "INSERT INTO session_samples (session_id, timestamp, cpu_usage) SELECT "
                              + QByteArray::number(*id) + ", " + QByteArray::number(kNow) + " + i, i FROM n;")
                                 .constData());
    // A callback that never asks to stop lets the read return all 2000 rows.
    EXPECT_EQ(store().fetchSessionSamples(*id, [] { return false; }).size(), 2000u);
    // Asked every few hundred rows: a stop ends the read long before its end.
    int checks = 0;
    // The callback answers true on its second call; it was called exactly twice, so no call came
    // after the stop.
    const std::vector<SystemSnapshot> stopped = store().fetchSessionSamples(*id, [&checks] { return ++checks == 2; });
    EXPECT_EQ(checks, 2);
    EXPECT_LT(stopped.size(), 2000u);
    ASSERT_FALSE(stopped.empty());
    // The rows read before the stop come back in order as a prefix, so the last row's cpu equals
    // its index.
    EXPECT_EQ(stopped.back().cpuUsage, static_cast<double>(stopped.size() - 1));
}
