// Clicks from the overview's cards and panels lead to the right section,
// inside the Center window, with the cards fed by a real history store; and
// every section takes clicks where it stands in the window.
//
// Every click here goes to the window at a point, as a pointer's would, and
// reaches what the window's own hit-testing finds there: a widget lying over
// the target (or a container that lets no events through) takes it instead.
#include "views/center/CenterOverviewModel.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/CenterSidebar.h"
#include "views/center/overview/CenterIncidentRow.h"
#include "views/center/overview/CenterProcessPanel.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/center/overview/CenterRecentIncidentsCard.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/center/overview/CenterWeeklyHealthCard.h"
#include "views/history/HistoryView.h"
#include "views/history/TimeRange.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/processes/ExtendedProcessView.h"
#include "views/settings/ChoicePicker.h"
#include "views/settings/SegmentedControl.h"

#include "CenterTestSupport.h"

#include <QAbstractButton>
#include <QListView>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <optional>

namespace {

using namespace centertest;

QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") + widget->objectName()
        + QLatin1Char('"');
}

// Brings `target` into view, then clicks it at `at` (its centre unless
// given) through its top-level window.
void clickOnScreen(QWidget* target, std::optional<QPoint> at = std::nullopt)
{
    ASSERT_NE(target, nullptr);
    for (QWidget* parent = target->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent))
            scroll->ensureWidgetVisible(target);
    }
    settle();
    ASSERT_TRUE(target->isVisible()) << describe(target).toStdString();
    QWidget* window = target->window();
    const QPoint inWindow = target->mapTo(window, at.value_or(target->rect().center()));
    QWidget* hit = window->childAt(inWindow);
    ASSERT_TRUE(hit == target || target->isAncestorOf(hit))
        << describe(target).toStdString() << " is covered by " << describe(hit).toStdString();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    settle();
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
        waitForSection(overview);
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
    clickOnScreen(overview->recentIncidentsCard()->visibleRows().first());
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::incidents);
    EXPECT_EQ(view->shownSection(), CorvantaCenterSection::incidents);
    reopenOverview();
    auto* viewAll = overview->findChild<QAbstractButton*>(QStringLiteral("centerIncidents.viewAll"));
    ASSERT_NE(viewAll, nullptr);
    clickOnScreen(viewAll);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::incidents);

    // "Open full report" asks for the weekly report window; the overview stays.
    reopenOverview();
    auto* openReport = overview->findChild<QAbstractButton*>(QStringLiteral("centerHealth.openReport"));
    ASSERT_NE(openReport, nullptr);
    clickOnScreen(openReport);
    EXPECT_EQ(weeklyReportsOpened, 1);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::overview);
}

TEST_F(CenterOverviewClicksTest, ProcessRowsAskForTheirProcessAndOpenAllDoesNot)
{
    // A memory row: the request is left for the processes section, which takes it.
    auto rows = overview->topProcessesSection()->memoryPanel()->visibleRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first()->row().name, "browser");
    clickOnScreen(rows.first());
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
    clickOnScreen(openAll);
    EXPECT_EQ(navigation.selection.get(), CorvantaCenterSection::processes);
    settle();
    EXPECT_EQ(monitor.requestedProcessSelection.get(), QStringLiteral("gone-away"));
}

TEST_F(CenterOverviewClicksTest, EverySectionTakesClicksWhereItIsShown)
{
    // A second incident group, two days back, so the list has a row to choose.
    seed().begin();
    testsupport::SeedIncident older;
    older.startedAt = kNow - 2 * 86'400;
    older.endedAt = older.startedAt + 300;
    seed().incident(older);
    seed().commit();

    // The sidebar leads to the incidents section; a click on a list row selects it.
    QListWidget* sections = view->sidebar()->list();
    clickOnScreen(sections->viewport(),
                  sections->visualItemRect(view->sidebar()->item(CorvantaCenterSection::incidents)).center());
    ASSERT_EQ(view->shownSection(), CorvantaCenterSection::incidents);
    auto* timeline = qobject_cast<IncidentTimelineView*>(view->detailView());
    ASSERT_NE(timeline, nullptr);
    waitForSection(timeline);
    auto* list = timeline->findChild<QListView*>(QStringLiteral("timeline.incidentList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 2);
    const QModelIndex last = list->model()->index(1, 0);
    clickOnScreen(list->viewport(), list->visualRect(last).center());
    EXPECT_EQ(list->selectionModel()->currentIndex().row(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->viewModel().isLoading(); }, 10'000));

    // History: the 7d segment chooses its range.
    navigation.selection = CorvantaCenterSection::history;
    settle();
    auto* history = qobject_cast<HistoryView*>(view->detailView());
    ASSERT_NE(history, nullptr);
    waitForSection(history);
    QAbstractButton* week = nullptr;
    for (auto* segment : history->findChildren<QAbstractButton*>()) {
        if (segment->property("timeRange").toInt() == TimeRanges::rawValue(TimeRange::days7))
            week = segment;
    }
    clickOnScreen(week);
    EXPECT_EQ(history->model().selectedRange(), TimeRange::days7);

    // Settings: App Theme → Dark.
    navigation.selection = CorvantaCenterSection::settings;
    settle();
    auto* theme = view->detailView()->findChild<ChoicePicker*>(QStringLiteral("settings.theme"));
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(theme->segments(), nullptr);
    clickOnScreen(theme->segments(), theme->segments()->segmentRect(2).center());
    EXPECT_EQ(settings().theme.get(), AppTheme::dark);
}

} // namespace
