#include "SessionsFixture.h"
#include "views/center/sessions/SessionsViewModel.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

using namespace sessionstest;

namespace {

std::vector<double> cpuOf(const std::vector<SystemSnapshot>& samples)
{
    std::vector<double> loads;
    for (const SystemSnapshot& s : samples)
        loads.push_back(s.cpuUsage);
    return loads;
}

} // namespace

TEST(SessionsViewModel, ReloadKeepsAStoredSelectionElseTakesTheNewest)
{
    SessionsFixture store;
    SessionsViewModel model(SessionsSource::of(store.database));

    // Nothing stored: no selection, no samples.
    model.reload();
    model.waitForLoad();
    EXPECT_TRUE(model.hasLoaded());
    EXPECT_TRUE(model.sessions().empty());
    EXPECT_FALSE(model.selectedSessionId());
    EXPECT_FALSE(model.canExport());

    const int64_t older = store.record(QStringLiteral("Older"), samplesOfCPU({ 10, 20 }));
    const int64_t newer = store.record(QStringLiteral("Newer"), samplesOfCPU({ 30, 40, 50 }));
    model.reload();
    model.waitForLoad();
    ASSERT_EQ(model.sessions().size(), 2u);
    EXPECT_EQ(model.selectedSessionId(), newer);
    EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 30, 40, 50 }));

    // The user's choice survives a reload that still finds it, and its samples
    // are read again: a session still being recorded shows its newest ones.
    model.select(older);
    model.waitForLoad();
    EXPECT_EQ(model.selectedSession()->name, QStringLiteral("Older"));
    EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 10, 20 }));
    const int64_t running = store.record(QStringLiteral("Running"), samplesOfCPU({ 60 }), false);
    model.reload();
    model.waitForLoad();
    EXPECT_EQ(model.selectedSessionId(), older);
    model.select(running);
    model.waitForLoad();
    EXPECT_TRUE(model.canExport()); // also while it is being recorded
    store.addSample(samplesOfCPU({ 70 }).front());
    model.reload();
    model.waitForLoad();
    EXPECT_EQ(model.selectedSessionId(), running);
    EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 60, 70 }));
    EXPECT_EQ(model.sessions().front().sampleCount, 2);

    // A chosen session that is gone gives way to the newest.
    store.database.stopSession();
    model.select(older);
    model.waitForLoad();
    store.remove(older);
    model.reload();
    model.waitForLoad();
    EXPECT_EQ(model.selectedSessionId(), running);
    EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 60, 70 }));

    // Clearing the choice empties the samples; the next reload chooses the newest again.
    model.select(std::nullopt);
    EXPECT_FALSE(model.selectedSession());
    EXPECT_TRUE(model.samples().empty());
    model.reload();
    model.waitForLoad();
    EXPECT_EQ(model.selectedSessionId(), running);

    // When every session is gone, so are the selection and the samples.
    store.remove(running);
    store.remove(newer);
    model.reload();
    model.waitForLoad();
    EXPECT_TRUE(model.sessions().empty());
    EXPECT_FALSE(model.selectedSessionId());
    EXPECT_TRUE(model.samples().empty());
}

TEST(SessionsViewModel, ALaterRequestDropsTheReplyOfAnEarlierOne)
{
    SessionsFixture store;
    const int64_t first = store.record(QStringLiteral("First"), samplesOfCPU({ 1 }));
    const int64_t second = store.record(QStringLiteral("Second"), samplesOfCPU({ 2, 2 }));

    // The first session's samples wait until released, so a later choice answers first.
    QSemaphore release;
    SessionsSource gated = SessionsSource::of(store.database);
    const auto real = gated.samples;
    gated.samples = [&release, real, first](int64_t id, const SessionsSource::Stopped& stopped) {
        if (id == first)
            release.acquire();
        return real(id, stopped);
    };
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    {
        SessionsViewModel model(gated, &pool);
        model.reload();
        model.waitForLoad();
        ASSERT_EQ(model.selectedSessionId(), second);

        QSignalSpy samples(&model, &SessionsViewModel::samplesChanged);
        model.select(first);
        EXPECT_FALSE(model.samplesLoaded());
        EXPECT_TRUE(model.samples().empty()); // never the samples of the session before
        model.select(second);
        model.waitForLoad();
        EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 2, 2 }));

        release.release();
        pool.waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(model.selectedSessionId(), second);
        EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 2, 2 }));
        const int changes = samples.count();

        // A choice made while a reload runs stands over the reload's own.
        model.reload();
        model.select(first);
        release.release();
        model.waitForLoad();
        pool.waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(model.selectedSessionId(), first);
        EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 1 }));
        EXPECT_GT(samples.count(), changes);

        // A view model that goes while its load runs takes no reply with it.
        model.select(second);
        model.select(first);
        release.release();
    }
    pool.waitForDone();
    QCoreApplication::processEvents();
}

TEST(SessionsViewModel, AReplacedLoadStopsAndLeavingNeverWaitsForALoad)
{
    SessionsFixture store;
    const int64_t first = store.record(QStringLiteral("First"), samplesOfCPU({ 1, 1, 1 }));
    const int64_t second = store.record(QStringLiteral("Second"), samplesOfCPU({ 2, 2 }));

    // The first session's samples wait at their start until the test lets
    // them go, then read the store; `stops` counts the reads told to stop.
    QSemaphore started;
    QSemaphore go;
    std::atomic_int running { 0 };
    std::atomic_int stops { 0 };
    SessionsSource gated = SessionsSource::of(store.database);
    const auto real = gated.samples;
    gated.samples = [&, real, first](int64_t id, const SessionsSource::Stopped& stopped) {
        if (id != first)
            return real(id, stopped);
        ++running;
        started.release();
        go.tryAcquire(1, 30000);
        if (stopped())
            ++stops;
        std::vector<SystemSnapshot> samples = real(id, stopped);
        --running;
        return samples;
    };
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    {
        SessionsViewModel model(gated, &pool);
        model.reload();
        model.waitForLoad();
        ASSERT_EQ(model.selectedSessionId(), second);

        // A later choice stops the load of the earlier one.
        model.select(first);
        started.acquire();
        model.select(second);
        go.release();
        model.waitForLoad();
        pool.waitForDone();
        EXPECT_EQ(stops.load(), 1);
        EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 2, 2 }));

        // So does a reload, which reads the kept choice's samples itself.
        model.select(first);
        started.acquire();
        model.reload();
        go.release(2);
        model.waitForLoad();
        pool.waitForDone();
        started.acquire(); // the reload's own read
        EXPECT_EQ(stops.load(), 2);
        EXPECT_EQ(model.selectedSessionId(), first);
        EXPECT_EQ(cpuOf(model.samples()), (std::vector<double> { 1, 1, 1 }));

        // Leaving while a load runs: the view model goes at once.
        model.select(second);
        model.waitForLoad();
        model.select(first);
        started.acquire();
    }
    EXPECT_EQ(running.load(), 1); // still held at its start: nobody waited for it
    go.release();
    pool.waitForDone();
    EXPECT_EQ(stops.load(), 3);
    QCoreApplication::processEvents();
}

// What the store tells of keeping history is taken at once, without a
// reload, and stands over what a reload on its way read before it.
TEST(SessionsViewModel, TheStoresWordOnKeepingHistoryStandsOverWhatAnEarlierReloadRead)
{
    SessionsFixture store;
    store.record(QStringLiteral("Night run"), samplesOfCPU({ 10 }));
    const HistoryKeeping full { HistoryKeeping::Obstacle::diskFull, QStringLiteral("database or disk is full") };
    std::atomic<bool> reportFull { true };
    QSemaphore read;
    QSemaphore release;
    SessionsSource source = SessionsSource::of(store.database);
    source.keeping = [&] {
        const HistoryKeeping keeping = reportFull ? full : HistoryKeeping {};
        read.release();
        release.acquire();
        return keeping;
    };
    QThreadPool pool;
    SessionsViewModel model(source, &pool);
    QSignalSpy told(&model, &SessionsViewModel::keepingChanged);

    release.release();
    model.reload();
    model.waitForLoad();
    read.acquire();
    EXPECT_EQ(model.historyKeeping(), full);
    EXPECT_EQ(told.count(), 0);

    // Told kept while a reload that read "full" is on its way.
    model.reload();
    read.acquire();
    model.setHistoryKeeping(HistoryKeeping {});
    EXPECT_TRUE(model.historyKeeping().isKept());
    EXPECT_EQ(told.count(), 1);
    release.release();
    model.waitForLoad();
    EXPECT_TRUE(model.historyKeeping().isKept());
    model.setHistoryKeeping(HistoryKeeping {});
    EXPECT_EQ(told.count(), 1);

    // A later reload reads the store again.
    release.release();
    model.reload();
    model.waitForLoad();
    EXPECT_EQ(model.historyKeeping(), full);
    pool.waitForDone();
}
