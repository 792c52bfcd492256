#pragma once

#include "history/DatabaseManager.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"
#include "views/incidents/IncidentTimelineViewModel.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace timelinetest {

inline constexpr std::int64_t kNow = 1'760'000'000;
inline constexpr std::int64_t kHour = 3600;
inline constexpr std::int64_t kDay = 86'400;

// Waits until the view model's reads and writes have all come back.
inline void waitIdle(IncidentTimelineViewModel& model)
{
    if (!model.isLoading())
        return;
    QSignalSpy idle(&model, &IncidentTimelineViewModel::idle);
    ASSERT_TRUE(idle.wait(5000)) << "the view model's loads did not finish";
}

// The ids of every incident of the listed groups, in list order.
inline std::vector<std::int64_t> listedIds(const IncidentTimelineViewModel& model)
{
    std::vector<std::int64_t> ids;
    for (const auto& group : model.historyGroups())
        for (const auto& incident : group.incidents)
            ids.push_back(incident.id);
    return ids;
}

inline std::set<std::int64_t> listedIdSet(const IncidentTimelineViewModel& model)
{
    const auto ids = listedIds(model);
    return { ids.begin(), ids.end() };
}

// Keeps a one-thread load pool busy until released, so a view's loads wait.
class HeldPool {
public:
    HeldPool() { m_pool.setMaxThreadCount(1); }
    ~HeldPool()
    {
        release();
        m_pool.waitForDone();
    }
    QThreadPool* pool() { return &m_pool; }
    // The gate that lets the pool go on again.
    std::shared_ptr<QSemaphore> hold()
    {
        auto gate = std::make_shared<QSemaphore>(0);
        m_gates.push_back(gate);
        m_pool.start([gate] { gate->acquire(); });
        return gate;
    }
    void release()
    {
        for (auto& gate : m_gates)
            gate->release();
        m_gates.clear();
    }

private:
    QThreadPool m_pool;
    std::vector<std::shared_ptr<QSemaphore>> m_gates;
};

// A history store on a fresh temporary file, a fake clock at kNow and a seed
// connection to the same file.
class TimelineStore : public ::testing::Test {
protected:
    // Views and models leave without waiting for their loads; the timeline's
    // worker runs one job at a time, so once a last model's first load is
    // back, nothing still reads the store that goes next.
    ~TimelineStore() override
    {
        IncidentTimelineViewModel last(store());
        waitIdle(last);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }
    DatabaseManager& store() { return *m_store; }
    testsupport::IncidentHistorySeed& seed() { return *m_seed; }

    std::unique_ptr<IncidentTimelineViewModel> makeModel()
    {
        auto model = std::make_unique<IncidentTimelineViewModel>(store());
        waitIdle(*model);
        return model;
    }

    testsupport::FakeClock m_clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    QTemporaryDir m_dir;
    std::unique_ptr<DatabaseManager> m_store = std::make_unique<DatabaseManager>(path());
    std::unique_ptr<testsupport::IncidentHistorySeed> m_seed =
        std::make_unique<testsupport::IncidentHistorySeed>(path());
};

} // namespace timelinetest
