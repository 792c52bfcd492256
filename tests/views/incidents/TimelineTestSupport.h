#pragma once

#include "history/DatabaseManager.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"
#include "views/incidents/IncidentTimelineViewModel.h"

#include <QSignalSpy>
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

// A history store on a fresh temporary file, a fake clock at kNow and a seed
// connection to the same file.
class TimelineStore : public ::testing::Test {
protected:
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
