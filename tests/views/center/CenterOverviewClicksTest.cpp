// Clicks from the overview's cards and panels lead to the right section,
// inside the Center window, with the cards fed by a real history store.
#include "views/center/CenterOverviewModel.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/overview/CenterIncidentRow.h"
#include "views/center/overview/CenterProcessPanel.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/center/overview/CenterRecentIncidentsCard.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/center/overview/CenterWeeklyHealthCard.h"
#include "views/processes/ExtendedProcessView.h"

#include "CenterTestSupport.h"

#include <QAbstractButton>
#include <QTest>

namespace {

using namespace centertest;

ProcessDetail process(qint64 id, const char* name, double cpu, double ram)
{
    ProcessDetail p;
    p.id = id;
    p.name = QString::fromLatin1(name);
    p.cpuUsage = cpu;
    p.ramUsage = ram;
    p.kind = QStringLiteral("User");
    return p;
}

class CenterOverviewClicksTest : public CenterFixture {
protected:
    void SetUp() override
    {
        seed().begin();
        for (int i = 0; i < 5; ++i) {
            testsupport::SeedIncident incident;
            incident.startedAt = kNow - 3600 * (5 - i);
            incident.endedAt = incident.startedAt + 300;
            seed().incident(incident);
        }
        seed().commit();
        const QList<ProcessDetail> processes { process(11, "compiler", 80, 3), process(12, "browser", 10, 12) };
        monitor.allProcesses = processes;
        monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
        monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);

        view = std::make_unique<CorvantaCenterView>(monitor, navigation, services());
        view->resize(1280, 820);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        reopenOverview();
    }

    void reopenOverview()
    {
        navigation.selection = CorvantaCenterSection::overview;
        settle();
        overview = qobject_cast<CorvantaCenterOverviewView*>(view->detailView());
        ASSERT_NE(overview, nullptr);
        waitLoaded(overview->model());
        settle();
    }

    CorvantaCenterNavigationModel navigation { CorvantaCenterSection::overview };
    std::unique_ptr<CorvantaCenterView> view;
    CorvantaCenterOverviewView* overview = nullptr;
};

TEST_F(CenterOverviewClicksTest, CardsShowTheLoadedStateAndLeadToTheirSections)
{
    // The cards hold what the load brought.
    ASSERT_TRUE(overview->weeklyHealthCard()->report());
    EXPECT_EQ(overview->recentIncidentsCard()->visibleRows().size(), 3);

    // An incident row and "View all incidents" open the incidents section.
    QTest::mouseClick(overview->recentIncidentsCard()->visibleRows().first(), Qt::LeftButton);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::incidents);
    EXPECT_EQ(view->shownSection(), CorvantaCenterSection::incidents);
    reopenOverview();
    auto* viewAll = overview->findChild<QAbstractButton*>(QStringLiteral("centerIncidents.viewAll"));
    ASSERT_NE(viewAll, nullptr);
    QTest::mouseClick(viewAll, Qt::LeftButton);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::incidents);

    // "Open full report" asks for the weekly report window; the overview stays.
    reopenOverview();
    auto* openReport = overview->findChild<QAbstractButton*>(QStringLiteral("centerHealth.openReport"));
    ASSERT_NE(openReport, nullptr);
    QTest::mouseClick(openReport, Qt::LeftButton);
    EXPECT_EQ(weeklyReportsOpened, 1);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::overview);
}

TEST_F(CenterOverviewClicksTest, ProcessRowsAskForTheirProcessAndOpenAllDoesNot)
{
    // A memory row: the request is left for the processes section, which takes it.
    auto rows = overview->topProcessesSection()->memoryPanel()->visibleRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first()->row().name, "browser");
    QTest::mouseClick(rows.first(), Qt::LeftButton);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::processes);
    auto* processes = qobject_cast<ExtendedProcessView*>(view->detailView());
    ASSERT_NE(processes, nullptr);
    settle();
    EXPECT_EQ(monitor.requestedProcessSelection.get(), std::nullopt);

    // "Open all processes" opens the section and asks for nothing.
    reopenOverview();
    monitor.requestedProcessSelection = QStringLiteral("gone-away");
    auto* openAll = overview->topProcessesSection()->cpuPanel()->findChild<QAbstractButton*>(
        QStringLiteral("centerProcesses.openAll"));
    ASSERT_NE(openAll, nullptr);
    QTest::mouseClick(openAll, Qt::LeftButton);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::processes);
    settle();
    EXPECT_EQ(monitor.requestedProcessSelection.get(), QStringLiteral("gone-away"));
}

} // namespace
