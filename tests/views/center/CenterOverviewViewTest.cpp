// The overview: its load against a real history store, off the main thread,
// Refresh and Ctrl+R, the live cards and the three section switches.
#include "views/center/CenterMetricCard.h"
#include "views/center/CenterStatusCapsule.h"
#include "views/center/CorvantaCenterNavigationModel.h"
#include "views/center/CorvantaCenterOverviewView.h"
#include "views/center/CorvantaCenterView.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/CenterSidebar.h"
#include "views/center/overview/CenterRecentIncidentsCard.h"
#include "views/center/overview/CenterTopProcessesSection.h"
#include "views/center/overview/CenterWeeklyHealthCard.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/ShrinkToFitLabel.h"

#include "CenterTestSupport.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/FullDisk.h"
#include "support/HandWrittenHistory.h"
#include "support/TextCuts.h"
#include "support/ViewPictures.h"
#include "support/WrappedTexts.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QLabel>
#include <QTextDocumentFragment>

#include <optional>

namespace {

using namespace centertest;

class CenterOverviewViewTest : public CenterFixture {
protected:
    std::unique_ptr<CorvantaCenterOverviewView> makeView()
    {
        auto view = std::make_unique<CorvantaCenterOverviewView>(monitor, navigation, services());
        view->resize(1065, 820);
        return view;
    }

    // The overview shown, with its first load back.
    std::unique_ptr<CorvantaCenterOverviewView> shownView()
    {
        auto view = makeView();
        view->show();
        waitLoaded(view->model());
        return view;
    }

    // Keeps the load pool's only thread busy until the returned semaphore is released.
    std::shared_ptr<QSemaphore> blockPool()
    {
        m_pool.setMaxThreadCount(1);
        auto gate = std::make_shared<QSemaphore>(0);
        m_pool.start([gate] { gate->acquire(); });
        return gate;
    }

    CorvantaCenterNavigationModel navigation { CorvantaCenterSection::overview };
};

TEST_F(CenterOverviewViewTest, LoadsTheNewestHundredIncidentsWithoutTheDismissedOnes)
{
    // 105 stored: the newest 100 hold 3 dismissed ones; the oldest five are past the limit.
    std::vector<std::int64_t> ids;
    seed().begin();
    for (int i = 0; i < 105; ++i) {
        testsupport::SeedIncident incident;
        incident.startedAt = kNow - 60'000 + i * 500;
        incident.endedAt = incident.startedAt + 200;
        if (i == 104 || i == 50 || i == 5)
            incident.dismissedAt = kNow;
        ids.push_back(seed().incident(incident));
    }
    seed().commit();

    const auto incidents = CenterOverviewModel::loadIncidents(store());
    ASSERT_EQ(incidents.size(), 97u);
    EXPECT_EQ(incidents.front().id, ids[103]);
    EXPECT_EQ(incidents.back().id, ids[6]);
    for (std::size_t i = 1; i < incidents.size(); ++i)
        EXPECT_GT(incidents[i - 1].startedAt, incidents[i].startedAt);

    // The view loads the same once it is shown, and not before.
    auto view = makeView();
    EXPECT_EQ(view->model().reloadCount(), 0);
    EXPECT_FALSE(view->model().weeklyReport());
    view->show();
    EXPECT_EQ(view->model().reloadCount(), 1);
    waitLoaded(view->model());
    ASSERT_TRUE(view->model().incidents());
    EXPECT_EQ(view->model().incidents()->size(), 97u);
    ASSERT_TRUE(view->model().weeklyReport());
    EXPECT_FALSE(view->model().weeklyReport()->hasSufficientData());
}

// A store that keeps no history (a full disk at the first start): the weekly
// health card says so and why, rather than that it needs minutes of history,
// until a write has made the store's tables; then it says what it says while
// history is kept, and again that it is not once the disk fills, without a
// reload. Its link says what the card says.
TEST_F(CenterOverviewViewTest, WeeklyHealthSaysHistoryIsNotKeptUntilItIsKept)
{
    testsupport::DiskLimit disk;
    m_store = disk.openFull(m_folder.filePath(QStringLiteral("full.sqlite")));
    auto view = makeView();
    view->show();
    waitLoaded(view->model());
    auto* header = view->weeklyHealthCard()->findChild<CenterSectionHeader*>(QStringLiteral("centerHealth.header"));
    auto* detail = view->weeklyHealthCard()->findChild<QLabel*>(QStringLiteral("centerHealth.detail"));
    ASSERT_TRUE(header && detail);
    EXPECT_EQ(header->subtitle(), QStringLiteral("History is not being kept"));
    EXPECT_EQ(detail->text(), QStringLiteral("The disk is full. Samples are kept again as soon as there is room."));
    EXPECT_TRUE(detail->isVisibleTo(view.get()));

    auto* link = view->weeklyHealthCard()->findChild<QWidget*>(QStringLiteral("centerHealth.openReport"));
    ASSERT_TRUE(link);
    const auto heard = [&] { return testsupport::heardOnArrival(link); };
    EXPECT_EQ(heard(), QStringLiteral("Open full report History is not being kept. ") + detail->text());
    const int reloads = view->model().reloadCount();

    disk.makeRoom();
    const auto insert = [this](std::int64_t at) {
        store().insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                                      {}, {}, {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    };
    insert(kNow - 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->subtitle() == QStringLiteral("Building a trustworthy baseline"); },
                                10'000));
    EXPECT_TRUE(detail->text().startsWith(QStringLiteral("Corvanta needs a few minutes of history")));
    EXPECT_EQ(heard(), QStringLiteral("Open full report Building a trustworthy baseline. ") + detail->text());

    // The disk fills again: a page takes a few dozen rows, then each is refused.
    disk.fill();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 500 && store().historyKeeping().isKept(); ++i)
        insert(kNow - 50 + i);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(store().historyKeeping().isKept());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return header->subtitle() == QStringLiteral("History is not being kept"); }, 10'000));
    EXPECT_EQ(detail->text(), QStringLiteral("The disk is full. Samples are kept again as soon as there is room."));
    EXPECT_EQ(heard(), QStringLiteral("Open full report History is not being kept. ") + detail->text());
    // The card followed the store; nothing was loaded again.
    EXPECT_EQ(view->model().reloadCount(), reloads);
}

// A history on a disk that was full at the start: its incidents and its
// week show once the store has opened the file, read again once, while the
// overview is shown; the rows that follow read nothing again.
TEST_F(CenterOverviewViewTest, StoredIncidentsShowOnceTheStoreOpensTheirFile)
{
    // Room for the write-ahead log of the rows a week's report needs.
    testsupport::SmallFileSystem disk("4m");
    if (!disk.mounted())
        GTEST_SKIP() << "no file system of its own can be mounted here";
    const QString file = disk.filePath(QStringLiteral("history.sqlite"));
    const auto insert = [](DatabaseManager& store, std::int64_t at) {
        store.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {},
                             {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    };
    testsupport::leaveHistoryOnFullDisk(disk, file, [&insert](DatabaseManager& earlier) {
        for (std::int64_t at = kNow - 40 * 60; at <= kNow - 60; at += 60)
            insert(earlier, at);
        for (std::int64_t start : { kNow - 3000, kNow - 1800 }) {
            const auto id = earlier.createIncident({ QDateTime::fromSecsSinceEpoch(start, Qt::UTC) },
                                                   QDateTime::fromSecsSinceEpoch(start + 30, Qt::UTC));
            ASSERT_TRUE(id);
            earlier.endIncident(*id, QDateTime::fromSecsSinceEpoch(start + 300, Qt::UTC));
        }
    });
    testing::internal::CaptureStdout();
    m_store = std::make_unique<DatabaseManager>(file);
    testing::internal::GetCapturedStdout();
    auto view = shownView();
    ASSERT_TRUE(view->model().incidents());
    EXPECT_TRUE(view->model().incidents()->empty());
    auto* header = view->weeklyHealthCard()->findChild<CenterSectionHeader*>(QStringLiteral("centerHealth.header"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->subtitle(), QStringLiteral("History is not being kept"));
    const int reloads = view->model().reloadCount();

    disk.free();
    clock.advance(DatabaseManager::kOpenRetrySeconds);
    insert(store(), clock.now().toSecsSinceEpoch());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model().incidents() && view->model().incidents()->size() == 2; },
                                10'000));
    waitLoaded(view->model());
    EXPECT_EQ(view->model().reloadCount(), reloads + 1);
    ASSERT_TRUE(view->model().weeklyReport());
    EXPECT_TRUE(view->model().weeklyReport()->hasSufficientData());
    EXPECT_NE(header->subtitle(), QStringLiteral("History is not being kept"));

    // The next row tells the views nothing: nothing is read again.
    QSignalSpy told(store().keepingNotifier(), &HistoryKeepingNotifier::changed);
    QSignalSpy opened(store().keepingNotifier(), &HistoryKeepingNotifier::opened);
    clock.advance(10);
    insert(store(), clock.now().toSecsSinceEpoch());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(CenterOverviewViewTest, RecentIncidentsAreThoseThatStartedUpToNow)
{
    // An incident stamped a month ahead by a wrong clock neither heads the
    // card nor counts in it; it joins once the clock reaches its start.
    const auto ahead = seed().incident({ .startedAt = kNow + 30 * 86'400, .endedAt = kNow + 30 * 86'400 + 60 });
    const auto justNow = seed().incident({ .startedAt = kNow, .endedAt = kNow + 5 });
    const auto earlier = seed().incident({ .startedAt = kNow - 3600, .endedAt = kNow - 3000 });

    std::vector<std::int64_t> ids;
    for (const PerformanceIncident& incident : CenterOverviewModel::loadIncidents(store()))
        ids.push_back(incident.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t> { justNow, earlier }));

    auto view = shownView();
    EXPECT_EQ(view->recentIncidentsCard()->visibleRows().size(), 2);

    clock.advance(30 * 86'400);
    ids.clear();
    for (const PerformanceIncident& incident : CenterOverviewModel::loadIncidents(store()))
        ids.push_back(incident.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t> { ahead, justNow, earlier }));
}

TEST_F(CenterOverviewViewTest, RecentIncidentsLeaveOutThoseOfAnUnknownKindSeverityOrStart)
{
    // Written by another hand: an unknown kind is no "Combined pressure", an
    // unknown severity no "Elevated", and a text start no date in 1970.
    testsupport::HandWrittenHistory::write(storePath(), kNow);
    std::vector<std::int64_t> ids;
    for (const PerformanceIncident& incident : CenterOverviewModel::loadIncidents(store()))
        ids.push_back(incident.id);
    EXPECT_EQ(ids, std::vector<std::int64_t> { testsupport::HandWrittenHistory::kShownIncident });

    auto view = shownView();
    EXPECT_EQ(view->recentIncidentsCard()->visibleRows().size(), 1);
}

TEST_F(CenterOverviewViewTest, TheLoadRunsOffTheMainThreadAndALateReplyIsDropped)
{
    auto view = makeView();
    QSignalSpy loaded(&view->model(), &CenterOverviewModel::summaryLoaded);
    auto gate = blockPool();
    view->show();
    // The main thread goes on while the pool is busy: nothing has come back.
    settle();
    EXPECT_TRUE(view->model().isLoading());
    EXPECT_EQ(loaded.count(), 0);

    // A second request supersedes the first: one reply arrives.
    view->reloadLocalSummary();
    gate->release();
    m_pool.waitForDone();
    settle();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(view->model().isLoading());

    // The view goes while its load runs: the reply finds nothing.
    gate = blockPool();
    view->reloadLocalSummary();
    view.reset();
    gate->release();
    m_pool.waitForDone();
    settle();
}

// Opens when released or when it goes, so a failed check never leaves a
// worker waiting.
struct Gate {
    std::shared_ptr<QSemaphore> semaphore = std::make_shared<QSemaphore>(0);
    ~Gate() { release(); }
    void release() { semaphore->release(1000); }
};

bool shownIn(const QWidget* view, const char* name)
{
    const QWidget* widget = view->findChild<QWidget*>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(view);
}

TEST_F(CenterOverviewViewTest, TheIncidentsCardShowsLoadingUntilTheStoreAnswers)
{
    auto view = makeView();
    auto* card = view->recentIncidentsCard();
    auto* header = card->findChild<CenterSectionHeader*>(QStringLiteral("centerIncidents.header"));
    ASSERT_NE(header, nullptr);
    auto gate = blockPool();
    view->show();
    settle();

    // The store has not answered: no calm state, no count.
    EXPECT_FALSE(view->model().incidents());
    EXPECT_TRUE(shownIn(card, "centerIncidents.loading"));
    EXPECT_FALSE(shownIn(card, "centerIncidents.empty"));
    EXPECT_TRUE(header->subtitle().isEmpty());

    // It answers with nothing stored: now the card says so.
    gate->release();
    waitLoaded(view->model());
    EXPECT_FALSE(shownIn(card, "centerIncidents.loading"));
    EXPECT_TRUE(shownIn(card, "centerIncidents.empty"));
    EXPECT_EQ(header->subtitle(), QStringLiteral("No recorded slowdowns"));
}

TEST_F(CenterOverviewViewTest, IncidentsComeBackWithoutWaitingForTheWeeklyReport)
{
    seed().begin();
    for (int i = 0; i < 2; ++i) {
        testsupport::SeedIncident incident;
        incident.startedAt = kNow - 3600 * (i + 1);
        incident.endedAt = incident.startedAt + 300;
        seed().incident(incident);
    }
    seed().commit();

    auto view = makeView();
    Gate reportGate;
    view->model().setReportSource([gate = reportGate.semaphore](DatabaseManager& database,
                                                                const CenterOverviewModel::MonitorState& state) {
        gate->acquire();
        return CenterOverviewModel::loadWeeklyReport(database, state);
    });
    QSignalSpy incidentsLoaded(&view->model(), &CenterOverviewModel::incidentsLoaded);
    view->show();

    // The report is held back; the incidents arrive regardless.
    ASSERT_TRUE(incidentsLoaded.wait(10'000));
    settle();
    EXPECT_TRUE(view->model().isLoadingWeeklyReport());
    EXPECT_EQ(view->recentIncidentsCard()->visibleRows().size(), 2);
    EXPECT_FALSE(shownIn(view->recentIncidentsCard(), "centerIncidents.loading"));
    EXPECT_FALSE(view->weeklyHealthCard()->report());
    EXPECT_TRUE(shownIn(view->weeklyHealthCard(), "centerHealth.loading"));

    reportGate.release();
    waitLoaded(view->model());
    EXPECT_TRUE(view->weeklyHealthCard()->report());
    EXPECT_FALSE(shownIn(view->weeklyHealthCard(), "centerHealth.loading"));

    // A Refresh keeps what the cards show until its own answers come.
    auto poolGate = blockPool();
    view->reloadLocalSummary();
    settle();
    EXPECT_TRUE(view->model().isLoading());
    EXPECT_EQ(view->recentIncidentsCard()->visibleRows().size(), 2);
    EXPECT_FALSE(shownIn(view->recentIncidentsCard(), "centerIncidents.loading"));
    EXPECT_TRUE(view->weeklyHealthCard()->report());
    poolGate->release();
    waitLoaded(view->model());
}

TEST_F(CenterOverviewViewTest, RefreshAndCtrlRLoadAgainWithAFreshReport)
{
    auto view = makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    waitLoaded(view->model());
    const QDateTime first = view->model().weeklyReport()->generatedAt;
    clock.advance(60);

    QApplication::setActiveWindow(view.get());
    QTest::keyClick(view.get(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(view->model().reloadCount(), 2);
    waitLoaded(view->model());
    EXPECT_GT(view->model().weeklyReport()->generatedAt, first);

    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(view->model().reloadCount(), 3);
    EXPECT_EQ(view->refreshButton()->toolTip(), "Refresh incidents, sessions, and weekly health");
    waitLoaded(view->model());
}

TEST_F(CenterOverviewViewTest, LiveCardsFollowEachPublicationWhileShown)
{
    auto view = shownView();
    const auto& cards = view->metricCards();
    EXPECT_EQ(cards[0]->model().color, NamedColor::Blue);
    EXPECT_EQ(view->statusCapsule()->color(), NamedColor::Green);

    monitor.cpuUsage = 85;
    monitor.thermalState = QStringLiteral("Serious");
    settle();
    EXPECT_EQ(cards[0]->model().color, NamedColor::Red);
    EXPECT_EQ(cards[0]->valueText(), monitor.formattedCPU());
    EXPECT_EQ(cards[5]->detailText(), "Performance may be reduced");
    EXPECT_EQ(view->statusCapsule()->color(), NamedColor::Orange);
    EXPECT_FALSE(view->statusCapsule()->sentence().isEmpty());
    EXPECT_EQ(cards[2]->secondaryText(), QStringLiteral("\u2193 ") + monitor.formattedDownload());

    // Hidden, it follows nothing; shown again, it catches up.
    view->hide();
    monitor.cpuUsage = 10;
    settle();
    EXPECT_EQ(cards[0]->model().color, NamedColor::Red);
    view->show();
    EXPECT_EQ(cards[0]->model().color, NamedColor::Blue);
    // Shown again, it does not load again.
    EXPECT_EQ(view->model().reloadCount(), 1);
}

TEST_F(CenterOverviewViewTest, SectionSwitchesApplyAtOnceWithoutAReload)
{
    auto view = shownView();
    auto visible = [&](const char* name) {
        auto* widget = view->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisibleTo(view.get());
    };
    EXPECT_TRUE(visible("centerActivity"));
    EXPECT_TRUE(visible("centerHealth"));
    EXPECT_TRUE(visible("centerProcesses"));

    settings().centerShowActivityCharts = false;
    settle();
    EXPECT_FALSE(visible("centerActivity"));
    EXPECT_TRUE(visible("centerHealth"));
    settings().centerShowHealthSummary = false;
    settings().centerShowTopProcesses = false;
    settle();
    EXPECT_FALSE(visible("centerHealth"));
    EXPECT_FALSE(visible("centerProcesses"));
    EXPECT_TRUE(visible("center.overview.header"));
    EXPECT_TRUE(visible("center.overview.metrics"));
    EXPECT_TRUE(visible("centerIncidents"));
    EXPECT_EQ(view->model().reloadCount(), 1);

    settings().centerShowTopProcesses = true;
    settle();
    EXPECT_TRUE(visible("centerProcesses"));
}


// Every card of the overview shows its texts whole, from a narrow pane (a
// small screen, or a doubled scale) to a wide one, in each locale: the CPU
// card's detail takes the two lines a long leading process needs, and the
// card grows to hold them.
TEST_F(CenterOverviewViewTest, EveryCardShowsItsTextsWholeAtNarrowAndWideWidths)
{
    seed().begin();
    for (int i = 0; i < 3; ++i) {
        testsupport::SeedIncident incident;
        incident.startedAt = kNow - 3600 * (3 - i);
        incident.endedAt = i == 2 ? std::optional<std::int64_t>() : std::optional<std::int64_t>(incident.startedAt + 300);
        seed().incident(incident);
    }
    seed().commit();
    const QList<ProcessDetail> processes { process(11, "corvanta-long-busy-worker", 95, 3),
                                           process(12, "memory-hog-with-long-name", 3, 40) };
    monitor.allProcesses = processes;
    monitor.topCPU = SystemMonitor::leaders(processes, &ProcessDetail::cpuUsage);
    monitor.topRAM = SystemMonitor::leaders(processes, &ProcessDetail::ramUsage);

    const QLocale before;
    for (const char* locale : { "en_US", "de_DE", "fr_FR" }) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        auto view = shownView();
        const QWidget* page = view->findChild<QWidget*>(QStringLiteral("center.overview.page"));
        ASSERT_NE(page, nullptr);
        CenterMetricCard* cpu = view->metricCards()[0];
        auto* detail = cpu->findChild<ShrinkToFitLabel*>(QStringLiteral("center.metricCard.detail"));
        ASSERT_NE(detail, nullptr);
        bool wrapped = false;
        for (int width = 560; width <= 1400; width += 40) {
            SCOPED_TRACE(width);
            view->resize(width, 820);
            QStringList cut;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                cut = testsupport::cutTexts(page);
                return cut.isEmpty();
            }, 2000)) << cut.join(QStringLiteral("; ")).toStdString();
            for (const CenterMetricCard* card : view->metricCards())
                EXPECT_GE(card->height(), CenterMetricCard::minimumCardHeight) << card->objectName().toStdString();
            const ShrinkToFitLabel::Fit fit = detail->currentFit();
            EXPECT_FALSE(fit.truncated) << fit.lines.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(fit.lines.join(QString()), detail->text());
            wrapped = wrapped || fit.lines.size() == 2;
        }
        // Some widths put the name on a second line.
        EXPECT_TRUE(wrapped);
        EXPECT_TRUE(detail->text().contains(QStringLiteral("corvanta-long-busy-worker")));
    }
    QLocale::setDefault(before);
}

// Every card of the overview lies in the pane, from the narrow pane of a
// small screen at a doubled scale to a wide one: the cards take as many
// columns as the pane shows, one where only one fits, and none lies past
// the pane's right edge.
TEST_F(CenterOverviewViewTest, EveryCardLiesInThePaneAtNarrowAndWideWidths)
{
    auto view = shownView();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("center.overview.scroll"));
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    QList<const QWidget*> cards;
    for (const CenterMetricCard* card : view->metricCards())
        cards << card;
    for (const char* name : { "centerActivity.cpu", "centerActivity.network", "centerProcesses.cpu",
                              "centerProcesses.memory", "center.overview.refresh" }) {
        cards << view->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(cards.last(), nullptr) << name;
    }
    cards << view->findChild<CenterWeeklyHealthCard*>() << view->findChild<CenterRecentIncidentsCard*>();
    ASSERT_FALSE(cards.contains(nullptr));
    int singleColumn = 0;
    // The narrowest pane: that of a screen 512 points wide, less the sidebar
    // at the width it opens with.
    const int narrowest = 512 - CenterSidebar::idealColumnWidth - 1;
    for (int width = narrowest; width <= 1400; width += 40) {
        SCOPED_TRACE(width);
        view->resize(width, 600);
        QStringList cut;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            cut = testsupport::cutTexts(scroll->widget());
            return cut.isEmpty();
        }, 2000)) << cut.join(QStringLiteral("; ")).toStdString();
        const QRect pane = viewport->rect();
        for (const QWidget* card : cards) {
            const QRect at(card->mapTo(viewport, QPoint(0, 0)), card->size());
            EXPECT_LE(at.right(), pane.right()) << card->objectName().toStdString() << " ends at " << at.right()
                                                << " in a pane of " << pane.width();
            EXPECT_GE(at.left(), pane.left()) << card->objectName().toStdString();
        }
        const auto& metrics = view->metricCards();
        if (metrics[0]->x() == metrics[1]->x())
            ++singleColumn;
    }
    // The narrowest panes stack the cards.
    EXPECT_GT(singleColumn, 0);
}

// On the Center's pane at a screen's width (1600 points, the window at its
// own size; 1024; 512 with the sidebar at the width it opens with and at its
// widest) the overview keeps to the pane whatever its status says, and a
// text wraps only where its room is narrower than its line: the title and
// subtitle keep to one line wherever the header holds them, with the status
// and Refresh beside them where the header holds the titles on one line and
// the status at its least width there, and under them otherwise; the status
// keeps to one line wherever its room holds it;
// no text of the incident rows, the rates, the weekly health or the section
// captions wraps with room to spare beside it. On the narrow panes the long
// status wraps under the titles, the cards stand in one column and nothing
// scrolls sideways; on the wide one the cards take several columns.
TEST_F(CenterOverviewViewTest, TheOverviewKeepsToItsPaneAndWrapsTextsOnlyWhereTheirRoomIsNarrower)
{
    seed().begin();
    for (int i = 0; i < 3; ++i)
        seed().incident({ .startedAt = kNow - 3600 * (3 - i), .endedAt = kNow - 3600 * (3 - i) + 300 });
    seed().commit();
    monitor.uploadSpeed = 12.5e6;
    monitor.downloadSpeed = 103.4e6;
    const QString calm = CenterOverviewState::read(monitor).statusSentence;
    struct Status {
        const char* what;
        double cpu;
        QList<ProcessDetail> top;
    };
    const Status statuses[] = {
        { "calm", 5, {} },
        { "busy", 100, {} },
        { "busy process", 99, { process(11, "a-build-process-with-a-name-as-long-as-a-line", 95, 3) } },
    };
    struct Pane {
        const char* screen;
        int width;
        bool narrow;
    };
    const int window = 1280; // the Center's own width, which a 1600-point screen holds
    const Pane panes[] = {
        { "1600 points", window - CenterSidebar::idealColumnWidth - 1, false },
        { "1024 points", 1024 - CenterSidebar::idealColumnWidth - 1, false },
        { "512 points", 512 - CenterSidebar::idealColumnWidth - 1, true },
        { "512 points, the sidebar at its widest", 512 - CenterSidebar::maximumColumnWidth - 1, true },
    };
    auto view = shownView();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("center.overview.scroll"));
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    const QWidget* page = scroll->widget();
    const QWidget* header = view->findChild<QWidget*>(QStringLiteral("center.overview.header"));
    const auto* title = view->findChild<QLabel*>(QStringLiteral("center.overview.title"));
    const auto* subtitle = view->findChild<QLabel*>(QStringLiteral("center.overview.subtitle"));
    const QWidget* refresh = view->findChild<QWidget*>(QStringLiteral("center.overview.refresh"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(subtitle, nullptr);
    ASSERT_NE(refresh, nullptr);
    CenterStatusCapsule* status = view->statusCapsule();
    const auto& cards = view->metricCards();
    const auto at = [viewport](const QWidget* widget) { return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()); };
    for (const Status& s : statuses) {
        SCOPED_TRACE(s.what);
        monitor.cpuUsage = s.cpu;
        monitor.topCPU = s.top;
        view->refreshLive();
        if (s.cpu < 85) {
            ASSERT_EQ(status->sentence(), calm);
        } else {
            ASSERT_GT(status->sizeHint().width(), 400) << status->sentence().toStdString();
        }
        for (const Pane& pane : panes) {
            SCOPED_TRACE(pane.screen);
            view->resize(pane.width, pane.narrow ? 560 : 820);
            QStringList cut;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                cut = testsupport::cutTexts(page);
                return cut.isEmpty() && page->width() <= viewport->width();
            }, 2000)) << cut.join(QStringLiteral("; ")).toStdString();
            EXPECT_LE(page->width(), viewport->width());
            EXPECT_LE(page->minimumSizeHint().width(), viewport->width());
            EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
            for (const QWidget* shown : { static_cast<const QWidget*>(title), static_cast<const QWidget*>(subtitle),
                                          static_cast<const QWidget*>(status) })
                EXPECT_TRUE(viewport->rect().contains(at(shown)))
                    << shown->objectName().toStdString() << " at " << testing::PrintToString(at(shown)) << " in "
                    << viewport->width();
            EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(page), QStringList());

            // The titles on one line wherever the header holds them.
            for (const QLabel* text : { title, subtitle })
                EXPECT_EQ(testsupport::wrapsItsLines(text), WrappingLabel::oneLineWidth(*text) > header->width())
                    << text->objectName().toStdString() << " " << text->width() << " wide in a header "
                    << header->width() << " wide";
            // The status as high as its lines, on one line wherever its
            // room (between the titles or the header's edge and Refresh,
            // less the gaps to them) holds it.
            EXPECT_GE(status->height(), status->heightForWidth(status->width()));
            if (status->sizeHint().width() + 2 * 18 <= testsupport::roomAcross(page, status).width()) {
                EXPECT_EQ(status->size(), status->sizeHint());
            }
            // Beside the titles where the titles keep to one line there,
            // with the status at its least width; otherwise under them.
            const int beside = std::max(WrappingLabel::oneLineWidth(*title), WrappingLabel::oneLineWidth(*subtitle)) + 18
                + CenterStatusCapsule::leastWidth() + 18 + refresh->sizeHint().width();
            if (beside <= header->width()) {
                EXPECT_LT(at(status).top(), at(subtitle).top());
                EXPECT_GT(at(status).left(), at(title).right());
                EXPECT_GT(at(refresh).left(), at(status).right());
            } else {
                EXPECT_GE(at(status).top(), at(subtitle).bottom());
            }
            if (pane.narrow) {
                EXPECT_EQ(cards[0]->x(), cards[1]->x());
            } else {
                EXPECT_EQ(cards[0]->y(), cards[1]->y());
            }
        }
    }
}

// While the overview is shown, its status sentence changes: calm (a few
// words), then about the busiest process, short, 70 and 120 letters long,
// and short again. At each pane
// width (the Center's own window on a 1600-point screen, that window
// maximised, a 1024-point screen, a 512-point one) the status and Refresh
// stay beside the titles or under them whatever the sentence, the header
// keeps its height and the metric cards their place, the status keeps to
// the pane, with its whole sentence in its tool tip and for readers, and a
// sentence longer than the status's lines is cut with an ellipsis. The
// subtitle keeps to one line wherever the header holds it, and once laid
// out, the header rests.
TEST_F(CenterOverviewViewTest, TheHeaderKeepsItsPlaceAndHeightWhateverTheStatusSays)
{
    struct Pane {
        const char* screen;
        int width;
        const char* place; // where the status stands: "beside" or "under" the titles
    };
    const Pane panes[] = {
        { "the Center's own window", 1280 - CenterSidebar::idealColumnWidth - 1, "beside" },
        { "maximised on 1600 points", 1600 - CenterSidebar::idealColumnWidth - 1, "beside" },
        { "1024 points", 1024 - CenterSidebar::idealColumnWidth - 1, nullptr },
        { "512 points", 512 - CenterSidebar::idealColumnWidth - 1, "under" },
    };
    // The busiest process, its name padded until the sentence has as many
    // letters as asked (the marks that set the name off are none); none
    // while the computer is calm.
    const auto shown = [](QString text) {
        return text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    };
    const auto letters = [&](const QString& text) { return int(shown(text).size()); };
    struct Leader {
        const char* name;
        double cpu;
        int length;
    };
    const Leader leaders[] = {
        { nullptr, 0, 0 },
        { "tesseract", 132.8, 0 },
        { "memcheck-amd64-linux", 99.1, 70 },
        { "a-build-process-with a name", 97.3, 120 },
        { "tesseract", 132.8, 0 },
    };
    QList<QList<ProcessDetail>> tops;
    QStringList sentences;
    for (const Leader& leader : leaders) {
        monitor.cpuUsage = leader.name ? 99 : 5;
        monitor.topCPU = QList<ProcessDetail>();
        if (!leader.name) {
            tops << QList<ProcessDetail>();
            sentences << CenterOverviewState::read(monitor).statusSentence;
            continue;
        }
        ProcessDetail top = process(11, leader.name, leader.cpu, 3);
        for (;;) {
            monitor.topCPU = QList<ProcessDetail> { top };
            const QString sentence = CenterOverviewState::read(monitor).statusSentence;
            if (letters(sentence) >= leader.length)
                break;
            top.name += top.name.size() % 9 == 8 ? QLatin1Char(' ') : QLatin1Char('x');
        }
        tops << monitor.topCPU.get();
        sentences << CenterOverviewState::read(monitor).statusSentence;
    }
    ASSERT_EQ(letters(sentences[2]), 70);
    ASSERT_EQ(letters(sentences[3]), 120);

    auto view = shownView();
    auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("center.overview.scroll"));
    ASSERT_NE(scroll, nullptr);
    const QWidget* viewport = scroll->viewport();
    const QWidget* header = view->findChild<QWidget*>(QStringLiteral("center.overview.header"));
    const QWidget* metrics = view->findChild<QWidget*>(QStringLiteral("center.overview.metrics"));
    const auto* subtitle = view->findChild<QLabel*>(QStringLiteral("center.overview.subtitle"));
    ASSERT_NE(header, nullptr);
    ASSERT_NE(metrics, nullptr);
    ASSERT_NE(subtitle, nullptr);
    const CenterStatusCapsule* status = view->statusCapsule();
    const QPushButton* refresh = view->refreshButton();
    const auto at = [viewport](const QWidget* widget) { return QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()); };
    struct Placed {
        QString place;
        int headerHeight;
        int metricsTop;
        bool operator==(const Placed&) const = default;
    };
    const auto placed = [&] {
        const QString place = at(status).top() < at(subtitle).top() ? QStringLiteral("beside")
            : at(status).top() >= at(subtitle).bottom()              ? QStringLiteral("under")
                                                                     : QStringLiteral("between");
        return Placed { place, header->height(), at(metrics).top() };
    };
    // The layout requests the header gets: once laid out, it asks for none.
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    } requests;
    const_cast<QWidget*>(header)->installEventFilter(&requests);
    const auto plainTip = [](const QString& tip) {
        return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    };

    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.screen);
        view->resize(pane.width, 820);
        std::optional<Placed> first;
        for (int i = 0; i < sentences.size(); ++i) {
            SCOPED_TRACE(sentences[i].toStdString());
            monitor.cpuUsage = tops[i].isEmpty() ? 5 : 99;
            monitor.topCPU = tops[i];
            // Laid out for the sentence: the same place two looks running.
            std::optional<Placed> last;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                const Placed now = placed();
                const bool steady = status->sentence() == sentences[i] && last == now;
                last = now;
                return steady;
            }, 5000));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            requests.count = 0;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_EQ(requests.count, 0) << "the header is laid out again and again";
            const Placed now = placed();
            if (!first) {
                first = now;
                if (pane.place != nullptr) {
                    EXPECT_EQ(now.place, QLatin1String(pane.place));
                }
            }
            EXPECT_EQ(now.place, first->place);
            EXPECT_EQ(now.headerHeight, first->headerHeight);
            EXPECT_EQ(now.metricsTop, first->metricsTop);

            for (const QWidget* shown : { static_cast<const QWidget*>(status), static_cast<const QWidget*>(refresh) })
                EXPECT_TRUE(viewport->rect().contains(at(shown)))
                    << shown->objectName().toStdString() << " at " << testing::PrintToString(at(shown)) << " in "
                    << viewport->width();
            EXPECT_EQ(plainTip(status->toolTip()), sentences[i]);
            // Readers get the sentence without the marks that set a name off on screen.
            EXPECT_EQ(status->accessibleName(), accessibleText(sentences[i]));
            // The sentence shown in the lines it has, whole or cut at their end.
            const ShrinkToFitLabel::Fit lines = status->shownLines();
            EXPECT_GE(status->height(), status->heightForWidth(status->width()));
            if (lines.truncated) {
                EXPECT_TRUE(shown(lines.lines.last()).endsWith(QChar(0x2026)))
                    << lines.lines.join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(int(lines.lines.size()), status->maximumLines());
            } else {
                EXPECT_EQ(lines.lines.join(QString()), sentences[i]);
            }
            EXPECT_EQ(testsupport::wrapsItsLines(subtitle), WrappingLabel::oneLineWidth(*subtitle) > header->width())
                << subtitle->width() << " wide in a header " << header->width() << " wide";
        }
    }
}

// The status takes one line where it has room for its sentence; narrower,
// the sentence wraps (a name without spaces anywhere) and the capsule grows
// down by whole lines, never wider than it is given; past its line limit,
// the last line is cut with an ellipsis and the capsule keeps the height of
// its limit, whatever the sentence.
TEST(CenterStatusCapsuleLayout, ASentenceWiderThanTheCapsuleWrapsOntoMoreLines)
{
    CenterStatusCapsule capsule;
    capsule.setMaximumLines(10);
    capsule.setStatus(QStringLiteral("CPU usage is high at 100%. Your computer is working hard."), NamedColor::Orange);
    const QSize line = capsule.sizeHint();
    EXPECT_TRUE(capsule.hasHeightForWidth());
    EXPECT_EQ(capsule.heightForWidth(line.width()), line.height());
    EXPECT_LE(capsule.minimumSizeHint().width(), 160);
    const int two = capsule.heightForWidth(line.width() * 2 / 3);
    EXPECT_GT(two, line.height());
    EXPECT_GT(capsule.heightForWidth(capsule.minimumSizeHint().width()), two);
    capsule.setStatus(QStringLiteral("a-build-process-with-a-name-as-long-as-a-line is using 99% CPU."), NamedColor::Red);
    EXPECT_GT(capsule.heightForWidth(capsule.minimumSizeHint().width()), line.height());

    const QString longest = QStringLiteral("a-build-process-with-a-name-as-long-as-a-line is using 99% CPU, keeping "
                                           "your computer busy while it builds the whole of its system again.");
    capsule.setStatus(longest, NamedColor::Red);
    capsule.setMaximumLines(2);
    capsule.resize(CenterStatusCapsule::leastWidth(), capsule.heightForWidth(CenterStatusCapsule::leastWidth()));
    EXPECT_EQ(capsule.height(), CenterStatusCapsule::heightOfLines(2));
    ShrinkToFitLabel::Fit shown = capsule.shownLines();
    ASSERT_EQ(shown.lines.size(), 2);
    EXPECT_TRUE(shown.truncated);
    EXPECT_TRUE(shown.lines.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(longest.startsWith(shown.lines.first()));
    EXPECT_EQ(capsule.toolTip(), longest);
    EXPECT_EQ(capsule.accessibleName(), longest);
    capsule.setMaximumLines(3);
    EXPECT_EQ(capsule.heightForWidth(capsule.width()), CenterStatusCapsule::heightOfLines(3));
    // A short status keeps its own width.
    capsule.setStatus(QStringLiteral("All good"), NamedColor::Green);
    EXPECT_LT(capsule.minimumSizeHint().width(), 160);
    EXPECT_EQ(capsule.minimumSizeHint().width(), capsule.sizeHint().width());
}

// A detail longer than two lines keeps two, the second ending in an
// ellipsis, and the card holds both; a short one keeps the card's least
// height.
TEST(CenterMetricCardLayout, TheDetailTakesAtMostTwoLinesAndTheCardHoldsThem)
{
    CenterMetricCard card;
    CenterMetricCardModel model { QStringLiteral("cpu"), QStringLiteral("CPU"), QStringLiteral("97%"), std::nullopt,
                                  QStringLiteral("Led by ") + QString(90, QLatin1Char('x')), QStringLiteral("cpu"),
                                  NamedColor::Red };
    card.setModel(model);
    auto* detail = card.findChild<ShrinkToFitLabel*>(QStringLiteral("center.metricCard.detail"));
    ASSERT_NE(detail, nullptr);
    card.show();
    for (const int width : { 185, 260 }) {
        SCOPED_TRACE(width);
        card.resize(width, card.heightForWidth(width));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return detail->width() == width - 2 * CenterMetricCard::padding;
        }, 2000));
        const ShrinkToFitLabel::Fit fit = detail->currentFit();
        ASSERT_EQ(fit.lines.size(), 2);
        EXPECT_TRUE(fit.truncated);
        EXPECT_TRUE(fit.lines.last().endsWith(QChar(0x2026)));
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()));
        EXPECT_LE(detail->geometry().bottom(), card.height() - CenterMetricCard::padding);
    }
    model.detail = QStringLiteral("Live total load");
    card.setModel(model);
    EXPECT_EQ(card.heightForWidth(200), CenterMetricCard::minimumCardHeight);
}

} // namespace

// While the week's report loads (held back here, as a busy machine holds it)
// the overview looks as it will once it has come: each metric card shows
// its least height whole, nothing cuts into it, and the weekly health card
// keeps the room of its score, so that nothing below it moves as the report
// comes. On the Center's pane at the window's least width, on a 1024-point
// screen, at a doubled scale on it (512 points), and wide; with no
// incident, one, and three beside it.
TEST_F(CenterOverviewViewTest, NothingMovesOrIsCutWhenTheWeeklyReportComes)
{
    // A whole card in its place: as high as its least height at least, and
    // inside the grid and the column that hold it.
    const auto wholeCards = [](const CorvantaCenterOverviewView& view) {
        const QWidget* column = view.findChild<QWidget*>(QStringLiteral("center.overview.column"));
        QStringList cut;
        for (const CenterMetricCard* card : view.metricCards()) {
            const QRect at(card->mapTo(column, QPoint(0, 0)), card->size());
            const QWidget* grid = card->parentWidget();
            const QRect gridAt(grid->mapTo(column, QPoint(0, 0)), grid->size());
            if (at.height() < CenterMetricCard::minimumCardHeight || !gridAt.contains(at) || !column->rect().contains(at))
                cut << card->objectName() + QStringLiteral(" at ") + QString::number(at.y()) + QStringLiteral(", ")
                        + QString::number(at.height()) + QStringLiteral(" high, grid ") + QString::number(gridAt.height());
        }
        return cut;
    };
    // Where everything under the weekly health card's row stands.
    const auto below = [](const CorvantaCenterOverviewView& view) {
        const QWidget* column = view.findChild<QWidget*>(QStringLiteral("center.overview.column"));
        const QWidget* row = view.findChild<QWidget*>(QStringLiteral("center.overview.summaryRow"));
        return std::pair { row->mapTo(column, QPoint(0, row->height())).y(),
                           view.topProcessesSection()->mapTo(column, QPoint(0, 0)).y() };
    };
    const int panes[] = { CorvantaCenterView::minimumContentSize.width() - CenterSidebar::idealColumnWidth - 1,
                          1024 - CenterSidebar::idealColumnWidth - 1, 512 - CenterSidebar::idealColumnWidth - 1, 1400 };
    int stored = 0;
    for (const int incidents : { 0, 1, 3 }) {
        seed().begin();
        for (; stored < incidents; ++stored) {
            testsupport::SeedIncident incident;
            incident.startedAt = kNow - 3600 * (stored + 1);
            incident.endedAt = incident.startedAt + 300;
            seed().incident(incident);
        }
        seed().commit();
        for (const int pane : panes) {
            SCOPED_TRACE(std::to_string(incidents) + " incidents, a pane " + std::to_string(pane) + " wide");
            auto view = makeView();
            view->resize(pane, 600);
            Gate reportGate;
            view->model().setReportSource(
                [gate = reportGate.semaphore](DatabaseManager& database, const CenterOverviewModel::MonitorState& state) {
                    gate->acquire();
                    return CenterOverviewModel::loadWeeklyReport(database, state);
                });
            // Nothing has come yet.
            auto poolGate = blockPool();
            view->show();
            settle();
            EXPECT_EQ(wholeCards(*view), QStringList());
            // The incidents have come; the report has not.
            QSignalSpy incidentsLoaded(&view->model(), &CenterOverviewModel::incidentsLoaded);
            m_pool.setMaxThreadCount(2);
            poolGate->release();
            ASSERT_TRUE(incidentsLoaded.wait(10'000));
            settle();
            ASSERT_FALSE(view->weeklyHealthCard()->report());
            EXPECT_EQ(wholeCards(*view), QStringList());
            const auto loading = below(*view);
            QWidget* row = view->findChild<QWidget*>(QStringLiteral("center.overview.summaryRow"));
            const bool pictured = incidents == 1 && pane == panes[0];
            if (pictured)
                testsupport::renderPicture(row, QStringLiteral("center-overview-summary-loading"));

            reportGate.release();
            waitLoaded(view->model());
            settle();
            ASSERT_TRUE(view->weeklyHealthCard()->report());
            EXPECT_EQ(wholeCards(*view), QStringList());
            EXPECT_EQ(below(*view), loading) << "the row's end and the top processes";
            if (pictured)
                testsupport::renderPicture(row, QStringLiteral("center-overview-summary-loaded"));
            m_pool.waitForDone();
            m_pool.setMaxThreadCount(QThread::idealThreadCount());
        }
    }
}
