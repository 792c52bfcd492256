#pragma once

#include "app/CorvantaCenterWindowManager.h"
#include "app/SettingsFixture.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "monitoring/ProcessDetail.h"
#include "services/AIQuotaStore.h"
#include "support/FakeClock.h"
#include "support/IncidentHistorySeed.h"
#include "views/center/CenterOverviewModel.h"
#include "views/center/CenterSectionWait.h"
#include "views/center/CorvantaCenterServices.h"
#include "views/incidents/IncidentTimelineViewModel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace centertest {

inline constexpr std::int64_t kNow = 1'760'000'000;

// A user's process with these figures.
inline ProcessDetail process(qint64 id, const char* name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = id;
    p.name = QString::fromLatin1(name);
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.kind = QStringLiteral("User");
    return p;
}

// Waits until the overview's load has come back.
inline void waitLoaded(CenterOverviewModel& model)
{
    if (!model.isLoading())
        return;
    QSignalSpy loaded(&model, &CenterOverviewModel::summaryLoaded);
    ASSERT_TRUE(loaded.wait(5000)) << "the overview's load did not finish";
}

// A shared clock standing at kNow, settings of their own, a monitor on fake samplers, a history store on a
// fresh temporary file with a seed connection to it, and a load pool that
// finishes its work before the store goes.
class CenterFixture : public ::testing::Test {
protected:
    // The incidents section's timeline leaves without waiting for its loads;
    // its worker runs one job at a time, so once a last timeline's first load
    // is back, nothing still reads the store that goes next.
    ~CenterFixture() override
    {
        IncidentTimelineViewModel last(*m_store);
        if (last.isLoading()) {
            QSignalSpy idle(&last, &IncidentTimelineViewModel::idle);
            EXPECT_TRUE(idle.wait(60'000)) << "the timeline's worker did not finish";
        }
    }

    CorvantaCenterServices services()
    {
        return CorvantaCenterServices { *m_store, *m_settings.settings, m_settings.defaults, AIQuotaStore::shared(),
                                        &m_pool, [this](SystemMonitor&) { ++weeklyReportsOpened; } };
    }
    AppSettings& settings() { return *m_settings.settings; }
    DatabaseManager& store() { return *m_store; }
    testsupport::IncidentHistorySeed& seed() { return *m_seed; }
    QString storePath() const { return m_folder.filePath(QStringLiteral("history.sqlite")); }

    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    SettingsFixture m_settings;
    QTemporaryDir m_folder;
    std::unique_ptr<DatabaseManager> m_store = std::make_unique<DatabaseManager>(storePath());
    std::unique_ptr<testsupport::IncidentHistorySeed> m_seed =
        std::make_unique<testsupport::IncidentHistorySeed>(storePath());
    QThreadPool m_pool;
    monitortest::MonitorHarness m_harness;
    SystemMonitor& monitor = m_harness.start(false);
    int weeklyReportsOpened = 0;
};

// The same with the Center's window, closed again at the end.
class CenterWindowFixture : public CenterFixture {
protected:
    ~CenterWindowFixture() override
    {
        if (center.window())
            center.window()->close();
        settle();
    }

    StandaloneWindowActivationCoordinator coordinator;
    StandaloneWindowManager::Services windowServices { coordinator, settings(), m_settings.defaults };
    CorvantaCenterWindowManager center { windowServices, services() };
};

} // namespace centertest
