/*
 * Gives each test one manager of every standalone window kind, all sharing one activation
 * coordinator and the fixture's settings and defaults, plus a history store in a temporary folder
 * and a started monitor harness. everyWindow pairs each manager with the call that shows its
 * window, so a test can loop over all of them. When the fixture goes, any window still open is
 * closed and the event queue is settled.
 */
#pragma once

#include "app/AIInsightWindowManager.h"
#include "app/CorvantaCenterWindowManager.h"
#include "app/ExtendedProcessWindowManager.h"
#include "app/HistoryWindowManager.h"
#include "app/IncidentTimelineWindowManager.h"
#include "app/SettingsWindowManager.h"
#include "app/StandaloneWindowActivationCoordinator.h"
#include "app/WeeklyReportWindowManager.h"
#include "history/DatabaseManager.h"
#include "monitoring/MonitorHarness.h"
#include "services/AIQuotaStore.h"
#include "services/SelectedInsight.h"

#include "SettingsFixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// One manager of each kind on settings of their own; every window still open
// is closed at the end.
class WindowManagersTest : public ::testing::Test {
protected:
    ~WindowManagersTest() override
    {
        for (StandaloneWindowManager* manager : managers())
            if (manager->window())
                manager->window()->close();
        // Closing only posts deferred deletions. Settling here runs them while the managers and
        // the store still exist.
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        // Deferred deletions are sent explicitly, so a window deleted after its close is gone by
        // the time settle returns and the caller checks its QPointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<StandaloneWindowManager*> managers()
    {
        // The same seven managers, in their order of declaration.
        return { &settingsWindows, &history, &timeline, &center, &processes, &insight, &report };
    }

    // Every window, with the way its manager shows it.
    struct WindowCase {
        const char* name;
        StandaloneWindowManager* manager;
        std::function<void()> show;
    };
    // Settings opens on the general tab, and the insight window on a live system diagnosis.
    std::vector<WindowCase> everyWindow()
    {
        return {
            { "settings", &settingsWindows, [this] { settingsWindows.showSettings(QStringLiteral("general")); } },
            { "history", &history, [this] { history.show(); } },
            { "incident timeline", &timeline, [this] { timeline.show(); } },
            { "center", &center, [this] { center.show(monitor); } },
            { "all processes", &processes, [this] { processes.show(monitor); } },
            { "AI insight", &insight,
              [this] {
                  insight.show(monitor, SelectedInsight(InsightMetricType::systemDiagnosis(), std::nullopt,
                                                        InsightContextMode::live, std::nullopt));
              } },
            { "weekly report", &report, [this] { report.show(monitor); } },
        };
    }

    SettingsFixture fixture;
    StandaloneWindowActivationCoordinator coordinator;
    // Members are built in declaration order. services refers to fixture and coordinator, and
    // every manager below refers to services, so this order must hold.
    StandaloneWindowManager::Services services { coordinator, *fixture.settings, fixture.defaults };
    SettingsWindowManager settingsWindows { services };
    HistoryWindowManager history { services };
    IncidentTimelineWindowManager timeline { services };
    // The folder comes before the store: it exists when the store opens its file, and it outlives
    // the store when the fixture is destroyed.
    QTemporaryDir historyFolder;
    DatabaseManager historyStore { historyFolder.filePath(QStringLiteral("history.sqlite")) };
    // Needs historyStore, so it is declared after it.
    CorvantaCenterWindowManager center { services,
                                         CorvantaCenterServices { historyStore, *fixture.settings, fixture.defaults,
                                                                  AIQuotaStore::shared(), nullptr, {} } };
    ExtendedProcessWindowManager processes { services };
    // The insight window on this test's machine: nothing of the program's own
    // Bluetooth monitor, which would keep these settings past the test.
    int insightFactsRead = 0;
    // The dependencies come from a lambda that is called on the spot. Its systemFacts lambda
    // captures this, and it counts into insightFactsRead, which is already built because it is
    // declared above.
    AIInsightWindowManager insight { services, [this] {
                                        AIInsightDependencies dependencies;
                                        dependencies.quotaStore = &AIQuotaStore::shared();
                                        dependencies.systemFacts = [this] {
                                            ++insightFactsRead;
                                            AIInsightPresenter::SystemContextFacts facts;
                                            facts.cpuModel = QStringLiteral("Test CPU");
                                            facts.systemName = QStringLiteral("TestOS");
                                            return facts;
                                        };
                                        return dependencies;
                                    }() };
    WeeklyReportWindowManager report { services };
    monitortest::MonitorHarness harness;
    // A reference into what harness.start returns; harness must be declared first so that it is
    // built before this line runs.
    SystemMonitor& monitor = harness.start(false);
};

