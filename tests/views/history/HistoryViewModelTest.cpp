/*
 * Checks the history page's pure presentation rules and its view model against a shared seeded
 * month of stored history. The free-function tests cover thinning to at most 240 rows, axis and
 * hover formats chosen by span, nearest-row lookup, read-out text, trend colours and session start
 * text. The fixture tests drive a HistoryViewModel built from historyLoader over the shared
 * DatabaseManager. Each load is asynchronous, so every range or session change is followed by
 * waitForLoad before the model is read. Gated loaders run on a private two-thread pool to force
 * overlapping loads, and then check that a stale reply is dropped and a replaced load sees its
 * stop flag.
 */
#include "SeededHistory.h"
#include "views/history/HistoryPresentation.h"
#include "views/history/HistoryViewModel.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace historyviewmodeltest {

using namespace HistoryPresentation;
using historyseed::kNow;
using historyseed::kStep;
using historytest::SeededHistory;

namespace {

// Builds rows that differ only in timestamp, so the thinning and lookup tests can compare rows by
// time alone.
std::vector<SystemSnapshot> rowsAt(const std::vector<int64_t>& timestamps)
{
    std::vector<SystemSnapshot> rows;
    for (int64_t t : timestamps) {
        SystemSnapshot row;
        row.timestamp = t;
        rows.push_back(row);
    }
    return rows;
}

// The timestamps are 0 to count-1, so each row's timestamp equals its index; the thinning
// expectations below read indices straight off the timestamps.
std::vector<SystemSnapshot> numberedRows(int64_t count)
{
    std::vector<int64_t> timestamps;
    for (int64_t i = 0; i < count; ++i)
        timestamps.push_back(i);
    return rowsAt(timestamps);
}

// Reduces rows to their times, so vector equality gives a readable failure when two row sets
// differ.
std::vector<int64_t> timestampsOf(const std::vector<SystemSnapshot>& rows)
{
    std::vector<int64_t> result;
    for (const SystemSnapshot& row : rows)
        result.push_back(row.timestamp);
    return result;
}

// Seconds become whole milliseconds, and anything below a millisecond is cut off; a fractional
// second such as 105.9 survives as 105900 ms.
QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * 1000));
}

} // namespace

// The stride is (n-1)/239 and row i is floor(stride*i). With 241 rows the stride is 240/239: i=238
// gives floor(238.996)=238 and i=239 gives floor(240)=240, so index 239 is never picked. With 479
// rows the stride is exactly 2.
TEST(HistoryThinning, KeepsAtMost240RowsByTheStrideRule)
{
    // Input of 240 rows or fewer comes back unchanged, and that includes an empty input and a
    // single row.
    EXPECT_TRUE(downsampled({}).empty());
    EXPECT_EQ(timestampsOf(downsampled(numberedRows(1))), std::vector<int64_t> { 0 });
    EXPECT_EQ(timestampsOf(downsampled(numberedRows(240))), timestampsOf(numberedRows(240)));

    // 241 rows: only index 239 is left out.
    std::vector<int64_t> expected = timestampsOf(numberedRows(239));
    expected.push_back(240);
    EXPECT_EQ(timestampsOf(downsampled(numberedRows(241))), expected);

    // 479 rows: every other one.
    expected.clear();
    for (int64_t i = 0; i <= 478; i += 2)
        expected.push_back(i);
    EXPECT_EQ(timestampsOf(downsampled(numberedRows(479))), expected);

    // A month: index i is floor(259199 / 239 * i); first and last kept, none twice.
    const std::vector<int64_t> month = timestampsOf(downsampled(numberedRows(259200)));
    ASSERT_EQ(month.size(), 240u);
    EXPECT_EQ(month.front(), 0);
    EXPECT_EQ(month.back(), 259199);
    // floor(259199/239) = floor(1084.51…) = 1084; the check shows that the stride is fractional
    // and not rounded to a whole step.
    EXPECT_EQ(month[1], 1084);   // 1084.51…
    EXPECT_EQ(month[238], 258114); // 258114.4…
    EXPECT_TRUE(std::is_sorted(month.begin(), month.end()));
    EXPECT_EQ(std::adjacent_find(month.begin(), month.end()), month.end());
}

// The span is the largest time minus the smallest, taken regardless of order; fewer than two rows
// give 0.
TEST(HistorySpan, ChoosesAxisAndHoverFormatsByTheSpan)
{
    EXPECT_EQ(dataSpanSeconds({}), 0);
    EXPECT_EQ(dataSpanSeconds({ 500 }), 0);
    EXPECT_EQ(dataSpanSeconds({ 100, 50, 700 }), 600);

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    SystemSnapshot row;
    row.timestamp = 1'765'726'200; // Sunday 14 December 2025, 15:30 UTC
    struct Case {
        int64_t span;
        DateAxisFormat axis;
        const char* axisText;
        const char* hover;
    };
    // Both bounds are inclusive. A span up to 21600 s (6 h) uses hour and minute, up to 129600 s
    // (36 h) it uses weekday and hour, and beyond that it uses month and day. The hover label is
    // coarser only in the month-day band.
    const Case cases[] = {
        { 0, DateAxisFormat::HourMinute, "3:30 PM", "Sun 3:30 PM" },
        { 21600, DateAxisFormat::HourMinute, "3:30 PM", "Sun 3:30 PM" },
        { 21601, DateAxisFormat::WeekdayHour, "Sun 3 PM", "Sun 3:30 PM" },
        { 129600, DateAxisFormat::WeekdayHour, "Sun 3 PM", "Sun 3:30 PM" },
        { 129601, DateAxisFormat::MonthDay, "Dec 14", "Dec 14, 3:30 PM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_EQ(xAxisDateFormat(c.span), c.axis);
        EXPECT_EQ(DateAxisRules::label(row.timestamp, c.axis, us), QString::fromUtf8(c.axisText));
        EXPECT_EQ(hoverTimeLabel(row, c.span, us), QString::fromUtf8(c.hover));
    }
}

// Both lookups must agree. At 105.9 the fraction is dropped first, which leaves 105, exactly
// halfway between 100 and 110, and a tie goes to the earlier row. At 165 the rows 130 and 200 tie
// at 35 s, and of the two 130s the first, index 2, wins.
TEST(HistoryNearest, PicksTheNearestStoredTimeAndTheEarliestOfATie)
{
    const std::vector<int64_t> rows { 100, 110, 130, 130, 200 };
    struct Case {
        double seconds;
        size_t index;
    };
    const Case cases[] = {
        { 105, 0 },     // halfway: the earlier one
        { 105.9, 0 },   // fractional seconds are dropped first
        { 106, 1 },
        { 125, 2 },     // nearer to 130; of the two 130s the first
        { 130, 2 },
        { 165, 2 },     // halfway between 130 and 200
        { 50, 0 },      // before the first
        { 9999, 4 },    // after the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The walk over every time and the bisection of times in order agree.
        EXPECT_EQ(closestSnapshotIndex(rows, at(c.seconds)), c.index);
        EXPECT_EQ(closestSortedSnapshotIndex(rows, at(c.seconds)), c.index);
    }
    // An empty row list yields no index rather than 0, so a caller must test the optional before
    // using it.
    EXPECT_FALSE(closestSnapshotIndex({}, at(100)));
    EXPECT_FALSE(closestSortedSnapshotIndex({}, at(100)));
    // Extreme stored times do not overflow the distance.
    EXPECT_EQ(closestSnapshotIndex({ INT64_MIN, INT64_MAX }, at(1)), 1u);
    EXPECT_EQ(closestSortedSnapshotIndex({ INT64_MIN, INT64_MAX }, at(1)), 1u);
}

// Percentages are truncated, so 99.9 reads "99%" and 50.7 reads "Est. 50%". Memory adds a detail
// line with the system name and the pressure state, and network gives each direction its own
// colour. The time line is always last.
TEST(HistoryReadouts, ShowTruncatedWholeNumbersAndByteFormatsOrADash)
{
    SystemSnapshot row;
    row.timestamp = 1'765'726'200;
    row.cpuUsage = 99.9;
    row.memoryPressure = 50.7;
    row.memoryPressureState = MemoryPressureLevel::unavailable;
    row.downloadSpeed = 3.5 * 1024 * 1024 * 1024; // GB/s still reads in MB
    // 1536 bytes/s is 1.5 KB/s, which the read-out shows as "2 KB/s".
    row.uploadSpeed = 1536;
    // Free space uses decimal gigabytes with one decimal place: 250.4e9 bytes reads "250.4 GB".
    row.diskFree = 250.4e9;
    using Style = ReadoutLine::Style;
    const ReadoutLine time { QStringLiteral("Sun 3:30 PM"), Style::time, std::nullopt };

    EXPECT_EQ(readoutLines(HoveredChartType::cpu, row, 0, QStringLiteral("Debian GNU/Linux")),
              (std::vector<ReadoutLine> { { QStringLiteral("99%"), Style::value, std::nullopt }, time }));
    EXPECT_EQ(readoutLines(HoveredChartType::memory, row, 0, QStringLiteral("Debian GNU/Linux")),
              (std::vector<ReadoutLine> { { QStringLiteral("Est. 50%"), Style::value, std::nullopt },
                                          { QStringLiteral("Debian GNU/Linux: Unavailable"), Style::detail,
                                            std::nullopt },
                                          time }));
    EXPECT_EQ(readoutLines(HoveredChartType::network, row, 0, QString()),
              (std::vector<ReadoutLine> { { QStringLiteral("↓ 3,584 MB/s"), Style::value, NamedColor::Cyan },
                                          { QStringLiteral("↑ 2 KB/s"), Style::value, NamedColor::Purple },
                                          time }));
    EXPECT_EQ(readoutLines(HoveredChartType::disk, row, 0, QString()),
              (std::vector<ReadoutLine> { { QStringLiteral("250.4 GB"), Style::value, std::nullopt }, time }));

    // A figure that cannot be real reads as the gap its chart leaves.
    SystemSnapshot impossible = row;
    // Each of these figures is out of range for its metric: a CPU share above 100, a negative
    // pressure, a negative rate, a rate near the double limit and a negative free space. Each
    // value line must end in a dash, and the time line keeps its text.
    impossible.cpuUsage = 250;
    impossible.memoryPressure = -3;
    impossible.downloadSpeed = -5e6;
    impossible.uploadSpeed = 1e300;
    impossible.diskFree = -1;
    for (HoveredChartType chart : HoveredChartTypes::allCases) {
        for (const ReadoutLine& line : readoutLines(chart, impossible, 0, QStringLiteral("Debian GNU/Linux"))) {
            if (line.style == Style::value) {
                EXPECT_TRUE(line.text.endsWith(QStringLiteral("—"))) << line.text.toStdString();
            }
        }
    }

    // Values with no whole-number or byte-count form never reach the conversions.
    for (double bad : { std::nan(""), HUGE_VAL, -HUGE_VAL, 1e19, -1e19 }) {
        SCOPED_TRACE(bad);
        // ±1e19 lies beyond the int64 range (about ±9.22e18), just as NaN and the infinities do,
        // so each formatter must answer with a dash before it converts to an integer.
        EXPECT_EQ(truncatedPercentText(bad), QStringLiteral("—"));
        EXPECT_EQ(rateText(bad), QStringLiteral("—"));
        EXPECT_EQ(freeSpaceText(bad), QStringLiteral("—"));
    }
    EXPECT_EQ(roundedPercentText(std::nan("")), QStringLiteral("—"));
    // Free space never uses a unit below MB.
    EXPECT_EQ(freeSpaceText(1000), QStringLiteral("0 MB"));
}

// The dot colour follows severity alone. Arrow colour: rising is orange and turns red only at high
// severity, falling is always green, and steady is always secondary.
TEST(HistoryTrendCards, ColourByTheSeverityAndPointByTheDirection)
{
    using Direction = DatabaseManager::TrendResult::TrendDirection;
    using Severity = DatabaseManager::TrendResult::TrendSeverity;
    struct Case {
        Direction trend;
        Severity severity;
        NamedColor dot;
        const char* arrow;
        NamedColor arrowColour;
    };
    const Case cases[] = {
        { Direction::rising, Severity::normal, NamedColor::Green, "arrow.up.right", NamedColor::Orange },
        { Direction::rising, Severity::elevated, NamedColor::Orange, "arrow.up.right", NamedColor::Orange },
        { Direction::rising, Severity::high, NamedColor::Red, "arrow.up.right", NamedColor::Red },
        { Direction::falling, Severity::high, NamedColor::Red, "arrow.down.right", NamedColor::Green },
        { Direction::steady, Severity::high, NamedColor::Red, "arrow.right", NamedColor::Secondary },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(severityColor(c.severity), c.dot);
        EXPECT_EQ(arrowSymbol(c.trend), QLatin1String(c.arrow));
        EXPECT_EQ(arrowColor(c.trend, c.severity), c.arrowColour);
    }
    // Unlike the hover read-outs, trend percentages round, so 99.6 becomes "100%". Counts are
    // singular only at exactly 1, and 0 takes the plural.
    EXPECT_EQ(roundedPercentText(0), QStringLiteral("0%"));
    EXPECT_EQ(roundedPercentText(99.6), QStringLiteral("100%"));
    EXPECT_EQ(sessionCountText(1), QStringLiteral("1 session"));
    EXPECT_EQ(sessionCountText(2), QStringLiteral("2 sessions"));
    EXPECT_EQ(sessionCountText(0), QStringLiteral("0 sessions"));
    EXPECT_EQ(sampleCountText(1), QStringLiteral("1 sample"));
    EXPECT_EQ(sampleCountText(2), QStringLiteral("2 samples"));
    EXPECT_EQ(sampleCountText(0), QStringLiteral("0 samples"));
}

// The expected time part is built from the same locale's short format applied to the local time,
// so only the medium date is pinned. That keeps the test independent of the machine's time zone.
TEST(HistorySessionRows, StartInTheLocalesMediumDateAndShortTime)
{
    RecordingSession session;
    session.startedAt = QDateTime::fromSecsSinceEpoch(1'760'000'000, Qt::UTC); // 9 October 2025
    const QDateTime local = session.startedAt.toLocalTime();
    struct Case {
        QLocale locale;
        const char* date;
    };
    const Case cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "Oct 9, 2025" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "9 Oct 2025" },
        { QLocale(QLocale::German, QLocale::Germany), "9. Okt. 2025" },
        { QLocale(QLocale::French, QLocale::France), "9 oct. 2025" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(sessionStartText(session, c.locale), QString::fromUtf8(c.date) + QStringLiteral(", ")
                                                           + c.locale.toString(local.time(), QLocale::ShortFormat));
    }
}

// --- The view model on a month of stored history -------------------------

class HistoryViewModelTest : public ::testing::Test {
protected:
    // Building the shared seeded store once per suite keeps the month of rows out of every test's
    // timing.
    static void SetUpTestSuite() { SeededHistory::shared(); }

    DatabaseManager& database() { return SeededHistory::shared().database(); }
    SeededHistory& seeded() { return SeededHistory::shared(); }

    // Looks a session up by id in the store's full list. A missing id records a failure but still
    // returns a default session, so the test goes on.
    RecordingSession session(int64_t id)
    {
        for (const RecordingSession& s : database().allSessions())
            if (s.id == id)
                return s;
        ADD_FAILURE() << "no session " << id;
        return {};
    }

    // The fake clock is built at kNow and lives as long as each test, so every range below ends at
    // kNow.
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
};

// A new model loads nothing until a range is selected. After each selection the model is loading
// until waitForLoad returns.
TEST_F(HistoryViewModelTest, StartsEmptyAndLoadsEachRangeWithItsTrendsAndSessions)
{
    HistoryViewModel model(historyLoader(database()));
    EXPECT_EQ(model.selectedRange(), TimeRange::hour1);
    EXPECT_TRUE(model.timestamps().empty());
    EXPECT_TRUE(model.showTrends());
    EXPECT_TRUE(model.showSessions());
    EXPECT_FALSE(model.selectedSession());
    EXPECT_FALSE(model.hasLoaded());

    struct Case {
        TimeRange range;
        size_t rows;
        int64_t first;
    };
    // The ranges from 24 hours up lose the seeded gap's rows. The 30-day range starts one kStep
    // after kNow minus a month, so that range excludes its lower bound.
    const Case cases[] = {
        { TimeRange::hour1, 361, kNow - 3600 },
        { TimeRange::hours24, 8641 - SeededHistory::kGapRows, kNow - 86400 },
        { TimeRange::days7, 60481 - SeededHistory::kGapRows, kNow - 604800 },
        { TimeRange::days30, historyseed::kMonthRows - SeededHistory::kGapRows, kNow - historyseed::kMonth + kStep },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TimeRanges::label(c.range).toStdString());
        model.setSelectedRange(c.range);
        EXPECT_TRUE(model.isLoading());
        model.waitForLoad();
        EXPECT_FALSE(model.isLoading());
        // Every stored time, but whole rows only for the thinned ones: the
        // same rows as thinning everything the store holds for the range.
        const std::vector<SystemSnapshot> stored = database().fetchHistory(TimeRanges::rawValue(c.range));
        // The model keeps every timestamp but only the thinned rows whole. rowCount counts all
        // stored times, not just the 240 plotted rows.
        ASSERT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.timestamps(), timestampsOf(stored));
        EXPECT_EQ(model.timestamps().front(), c.first);
        EXPECT_EQ(model.timestamps().back(), kNow);
        EXPECT_EQ(model.plotted(), downsampled(stored));
        EXPECT_EQ(model.plotted().size(), 240u);
        // A row that is not plotted is read when asked for.
        EXPECT_EQ(model.snapshotAt(1), stored[1]);
        // snapshotAt accepts indices up to size-1 and yields nothing at size, so it can be called
        // with any index the timestamps allow.
        EXPECT_EQ(model.snapshotAt(stored.size() - 1), stored.back());
        EXPECT_FALSE(model.snapshotAt(stored.size()));
        EXPECT_EQ(model.dataSpanSeconds(), kNow - c.first);
    }
    EXPECT_EQ(model.xAxisDateFormat(), DateAxisFormat::MonthDay);
    // The hot last quarter hour against the hour: CPU rising, high.
    EXPECT_EQ(model.trends(), database().detectTrends());
    // The trends are checked after the 30-day load, so they do not depend on the selected range.
    ASSERT_FALSE(model.trends().empty());
    EXPECT_EQ(model.trends().front().metric, QStringLiteral("CPU"));
    EXPECT_EQ(model.trends().front().trend, DatabaseManager::TrendResult::TrendDirection::rising);
    ASSERT_EQ(model.sessions().size(), 3u);
    EXPECT_EQ(model.sessions()[0].name, QStringLiteral("Build"));
    EXPECT_EQ(model.sessions()[2].name, QStringLiteral("Night run"));
}

// Selecting a session replaces the rows with that session's samples until backToLive. A range
// chosen meanwhile is stored but takes effect only on return to live.
TEST_F(HistoryViewModelTest, SessionModeShowsTheSessionUntilBackToLiveAndKeepsARangeChangeForLater)
{
    HistoryViewModel model(historyLoader(database()));
    model.refresh();
    model.waitForLoad();
    const std::vector<DatabaseManager::TrendResult> liveTrends = model.trends();

    // nightRunId is a field of the shared seed; the fixture's session helper turns it into the
    // RecordingSession that selectSession needs.
    model.selectSession(session(seeded().nightRunId));
    model.waitForLoad();
    ASSERT_TRUE(model.selectedSession());
    const std::vector<SystemSnapshot> samples = database().fetchSessionSamples(seeded().nightRunId);
    ASSERT_EQ(model.rowCount(), 400u);
    EXPECT_EQ(model.timestamps(), timestampsOf(samples));
    for (size_t i : { size_t(0), size_t(1), size_t(399) })
        EXPECT_EQ(model.snapshotAt(i), samples[i]);
    EXPECT_EQ(model.plotted(), downsampled(samples));
    EXPECT_EQ(model.plotted().size(), 240u);
    // Trends are taken from the live history and are not recomputed for the session.
    EXPECT_EQ(model.trends(), liveTrends); // trends describe the live history

    // The range changes while the session is shown, yet the 400 session rows stay. The new range
    // is used only by the later backToLive.
    model.setSelectedRange(TimeRange::days7);
    model.waitForLoad();
    EXPECT_EQ(model.selectedRange(), TimeRange::days7);
    EXPECT_EQ(model.rowCount(), 400u);

    // A session without samples is accepted and leaves nothing on screen.
    model.selectSession(session(seeded().emptyRunId));
    // A session with no samples still loads: its name stays selected and the timestamps are empty.
    model.waitForLoad();
    EXPECT_TRUE(model.timestamps().empty());
    EXPECT_EQ(model.selectedSession()->name, QStringLiteral("Empty"));

    model.backToLive();
    model.waitForLoad();
    EXPECT_FALSE(model.selectedSession());
    // Back to live reloads with the days7 range that was stored while the session was on view.
    EXPECT_EQ(model.timestamps().front(), kNow - 604800);
}

// Two loads overlap. The 30-day load blocks on a semaphore while the hour load completes, so the
// older reply arrives last and must be ignored.
TEST_F(HistoryViewModelTest, ALaterRequestDropsTheReplyOfAnEarlierOne)
{
    // A 30-day load waits until it is released, so the later hour comes first.
    QSemaphore releaseFirst;
    // The gated loader copies the real one and replaces only its load function, so every other
    // part of the loader stays the same.
    const HistoryLoader real = historyLoader(database());
    HistoryLoader gated = real;
    gated.load = [&](const HistoryLoadRequest& request, const HistoryLoader::Stopped& stopped) {
        if (request.range == TimeRange::days30)
            releaseFirst.acquire();
        return real.load(request, stopped);
    };
    QThreadPool pool;
    // Two threads let the blocked 30-day load and the hour load run at once. With one thread the
    // hour load would wait behind the blocked one.
    pool.setMaxThreadCount(2);
    {
        HistoryViewModel model(gated, &pool);
        QSignalSpy content(&model, &HistoryViewModel::contentChanged);
        model.setSelectedRange(TimeRange::days30);
        model.setSelectedRange(TimeRange::hour1);
        model.waitForLoad();
        // Only the hour reply has changed content so far, and the count of 1 shows it.
        EXPECT_EQ(content.count(), 1);
        EXPECT_EQ(model.rowCount(), 361u);

        releaseFirst.release();
        pool.waitForDone();
        QCoreApplication::processEvents();
        // After the month load is released and its reply delivered, the count and the rows are
        // unchanged: the reply belonged to a superseded request.
        EXPECT_EQ(content.count(), 1);
        EXPECT_EQ(model.rowCount(), 361u);

        // A view model that goes while its load runs takes no reply with it.
        model.setSelectedRange(TimeRange::days30);
        // The model is destroyed while this 30-day load is still blocked. The waitForDone and
        // processEvents after the scope let the late reply arrive with no model left to take it.
        releaseFirst.release();
    }
    pool.waitForDone();
    QCoreApplication::processEvents();
}

// A loader's stopped() reports whether its request has been replaced or its model destroyed. The
// test checks it at the start of each gated month load.
TEST_F(HistoryViewModelTest, AReplacedLoadStopsAndLeavingNeverWaitsForALoad)
{
    // Each 30-day load waits at its start until the test lets it go, then
    // runs the real load and tells how it went.
    struct Run {
        // Each Run records what one gated month load saw: whether stopped() was already set and
        // how many rows the real load then returned.
        bool stoppedBeforeReading = false;
        size_t rowsRead = 0;
    };
    // started tells the test that a month load has begun, and go lets that load continue; guard
    // serialises pushes to runs across pool threads.
    QSemaphore started;
    QSemaphore go;
    QMutex guard;
    std::vector<Run> runs;
    // Counts month loads in progress, so the test can see that a destroyed model did not wait for
    // its load.
    std::atomic_int running { 0 };
    const HistoryLoader real = historyLoader(database());
    HistoryLoader gated = real;
    gated.load = [&](const HistoryLoadRequest& request, const HistoryLoader::Stopped& stopped) {
        if (request.range != TimeRange::days30)
            return real.load(request, stopped);
        ++running;
        started.release();
        // The timeout of 30000 ms bounds the wait, so a test that never releases go still
        // finishes.
        go.tryAcquire(1, 30000);
        Run run;
        // Sampled before the real load runs, so it shows whether the stop had arrived before any
        // row was read.
        run.stoppedBeforeReading = stopped();
        HistoryLoadResult result = real.load(request, stopped);
        run.rowsRead = result.timestamps.size();
        {
            QMutexLocker lock(&guard);
            runs.push_back(run);
        }
        --running;
        return result;
    };
    QThreadPool pool;
    pool.setMaxThreadCount(2);

    // 30d, then 1h: the month's load stops before it reads a row.
    {
        HistoryViewModel model(gated, &pool);
        model.setSelectedRange(TimeRange::days30);
        // Waiting on started ensures the month load is running and not merely queued when it gets
        // replaced.
        started.acquire();
        model.setSelectedRange(TimeRange::hour1);
        go.release();
        model.waitForLoad();
        EXPECT_EQ(model.rowCount(), 361u);
        pool.waitForDone();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].stoppedBeforeReading);
        EXPECT_EQ(runs[0].rowsRead, 0u);
    }

    // Leaving while a month loads: the view model goes at once, and the load
    // it leaves behind stops.
    runs.clear();
    {
        // The model is destroyed right after its month load starts. The destructor must return
        // while that load is still held at go.
        HistoryViewModel model(gated, &pool);
        model.setSelectedRange(TimeRange::days30);
        started.acquire();
    }
    // One load still blocked after the model is gone shows that destruction did not wait for it.
    EXPECT_EQ(running.load(), 1); // still held at its start: nobody waited for it
    go.release();
    pool.waitForDone();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].stoppedBeforeReading);
    EXPECT_EQ(runs[0].rowsRead, 0u);
    QCoreApplication::processEvents();
}

// A hover keeps its chart and its pointer date. The hovered row is looked up from that date in the
// current rows, so it follows reloads.
TEST_F(HistoryViewModelTest, HoverFollowsThePointerAcrossChartsAndSurvivesAReload)
{
    HistoryViewModel model(historyLoader(database()));
    model.setSelectedRange(TimeRange::hours24);
    model.waitForLoad();

    // Inside the gap, nearer to its end.
    model.hoverMoved(at(SeededHistory::kGapEnd - 100.5), HoveredChartType::memory);
    // The snapshot is given only for the hovered chart; asking with any other chart type yields
    // nothing.
    EXPECT_EQ(model.hoveredChart(), HoveredChartType::memory);
    ASSERT_TRUE(model.hoveredSnapshot(HoveredChartType::memory));
    EXPECT_EQ(model.hoveredSnapshot(HoveredChartType::memory)->timestamp, SeededHistory::kGapEnd);
    EXPECT_FALSE(model.hoveredSnapshot(HoveredChartType::cpu));

    // The late end of another chart's hover changes nothing.
    model.hoverEnded(HoveredChartType::cpu);
    EXPECT_EQ(model.hoveredChart(), HoveredChartType::memory);

    // Moving on to another chart hands the hover over.
    model.hoverMoved(at(kNow + 5000), HoveredChartType::network);
    EXPECT_FALSE(model.hoveredSnapshot(HoveredChartType::memory));
    EXPECT_EQ(model.hoveredSnapshot(HoveredChartType::network)->timestamp, kNow);

    // A reload keeps the hover and looks its date up in the new rows.
    model.hoverMoved(at(kNow - 7 * 3600 + 3), HoveredChartType::network);
    model.setSelectedRange(TimeRange::hour1);
    model.waitForLoad();
    EXPECT_EQ(model.hoveredChart(), HoveredChartType::network);
    EXPECT_EQ(model.hoveredSnapshot(HoveredChartType::network)->timestamp, kNow - 3600);

    model.hoverEnded(HoveredChartType::network);
    EXPECT_FALSE(model.hoveredChart());
    EXPECT_FALSE(model.hoveredDate());
    EXPECT_FALSE(model.hoveredSnapshot(HoveredChartType::network));
}

// Each toggle flips only its own flag and emits sectionsChanged once, which accounts for the three
// signals from three toggles.
TEST_F(HistoryViewModelTest, SectionsToggleOnTheirOwn)
{
    HistoryViewModel model(historyLoader(database()));
    QSignalSpy changed(&model, &HistoryViewModel::sectionsChanged);
    model.toggleTrends();
    EXPECT_FALSE(model.showTrends());
    EXPECT_TRUE(model.showSessions());
    model.toggleSessions();
    model.toggleTrends();
    EXPECT_TRUE(model.showTrends());
    EXPECT_FALSE(model.showSessions());
    EXPECT_EQ(changed.count(), 3);
}

} // namespace historyviewmodeltest
