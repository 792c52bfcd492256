#include "SessionsFixture.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/FullDisk.h"
#include "support/HandWrittenHistory.h"
#include "views/charts/PointMarks.h"
#include "common/PlausibleValue.h"
#include "common/ProcessNameText.h"
#include "monitoring/SystemInfo.h"
#include "platform/RunningSystem.h"
#include "support/ChartPictures.h"
#include "support/LayoutClashes.h"
#include "support/TextCuts.h"
#include "support/TextInk.h"
#include "support/ViewPictures.h"
#include "views/center/sessions/CorvantaSessionsView.h"
#include "views/center/sessions/SessionListRow.h"
#include "views/center/sessions/SessionSummaryTile.h"
#include "views/center/sessions/SessionTimelineChart.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/SmoothSeries.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"
#include "views/kit/ProcessNameLabel.h"
#include "views/kit/SessionCsvExport.h"
#include "support/LongNames.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QSemaphore>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>
#include <QThreadPool>
#include <cmath>
#include <limits>
#include <map>
#include <gtest/gtest.h>

using namespace sessionstest;

namespace {

// Answers every save question at once with a fixed path.
class AnsweringSaveDialog final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request& request, std::function<void(const QString&)> done) override
    {
        asked = request;
        ++count;
        done(answer);
    }
    QString answer;
    Request asked;
    int count = 0;
};

template <typename T = QWidget>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

QString text(QWidget* parent, const char* name)
{
    auto* label = child<QLabel>(parent, name);
    return label ? label->text() : QString();
}

// The session's name in the detail header, as it is stored.
QString detailName(QWidget* parent)
{
    auto* label = child<ProcessNameLabel>(parent, "sessions.detailName");
    return label ? label->name() : QString();
}

// A session with the spread of a real capture: a rising and falling load,
// every thermal state, pressure levels and a few process names.
std::vector<Sample> busySamples(int count)
{
    static const char* const thermal[] = { "Nominal", "Fair", "Serious", "Nominal" };
    static const char* const names[] = { "cc1plus", "ld", "make", "ninja" };
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i) {
        Sample s;
        s.cpu = 45 + 40 * std::sin(i / 18.0) + (i % 7);
        s.pressure = 30 + 25 * std::sin(i / 40.0 + 1);
        s.upload = (i % 13) * 900.0;
        s.download = (i % 29) * 41000.0;
        s.level = i % 97 == 50 ? MemoryPressureLevel::warning : MemoryPressureLevel::normal;
        s.thermal = QLatin1String(thermal[(i / 60) % 4]);
        s.topProcess = QLatin1String(names[i % 4]);
        s.topUsage = std::fmod(i * 7.3, 96.5);
        samples.push_back(s);
    }
    return samples;
}

// "Night run", then "Build", each of `samples` samples 2 s apart, a minute between them.
void recordNightRunAndBuild(DatabaseManager& database, testsupport::FakeClock& clock, int samples)
{
    for (const char* name : { "Night run", "Build" }) {
        ASSERT_TRUE(database.startSession(QLatin1String(name)));
        for (int i = 0; i < samples; ++i) {
            clock.advance(2);
            database.insertSessionSample(20 + i, 30, 1e11, 0, 0, 30, MemoryPressureLevel::normal,
                                         QStringLiteral("Nominal"), QStringLiteral("cc1plus"), 10);
        }
        database.stopSession();
        clock.advance(60);
    }
}

class CorvantaSessionsViewTest : public ::testing::Test {
protected:
    void open()
    {
        view.resize(1000, 760);
        view.show();
        view.model().waitForLoad();
    }

    SessionListRow* row(const QString& name)
    {
        for (SessionListRow* r : view.findChildren<SessionListRow*>())
            if (r->session().name == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }

    void choose(const QString& name)
    {
        SessionListRow* r = row(name);
        ASSERT_TRUE(r);
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(20, 10));
        view.model().waitForLoad();
    }

    QWidget* page(const char* stack) { return child<QStackedWidget>(&view, stack)->currentWidget(); }

    // Holds the view's load pool until `release`: its loads wait behind it.
    void holdLoads()
    {
        pool.setMaxThreadCount(1);
        pool.start([this] { held.acquire(); });
    }
    void releaseLoads() { held.release(); }

    SessionsFixture store;
    // Its loads end before the store goes.
    QThreadPool pool;
    QSemaphore held;
    AnsweringSaveDialog dialog;
    CorvantaSessionsView view { CorvantaSessionsView::Services { store.database, &pool, &dialog } };
};

} // namespace

TEST_F(CorvantaSessionsViewTest, WithoutSessionsTheHeaderStaysOverTheEmptyState)
{
    open();
    EXPECT_EQ(text(&view, "sessions.title"), QStringLiteral("Recorded Sessions"));
    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("0 sessions"));
    EXPECT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.emptyState"));
    EXPECT_EQ(text(&view, "sessions.emptyTitle"), QStringLiteral("No sessions recorded yet"));
    EXPECT_TRUE(child(&view, "sessions.refreshButton")->isVisible());
}

// Without a session, Refresh is the section's one keyboard stop: it says the
// header and the empty state, in the order they are shown. With sessions it
// reads as it did, and so does it while the store has not answered.
TEST_F(CorvantaSessionsViewTest, RefreshSaysTheHeaderAndTheEmptyStateWithoutASession)
{
    holdLoads();
    view.resize(1000, 760);
    view.show();
    auto* refresh = child<QPushButton>(&view, "sessions.refreshButton");
    const QString alone = testsupport::heardOnArrival(refresh);
    EXPECT_TRUE(alone.startsWith(QStringLiteral("Refresh"))) << alone.toStdString();
    releaseLoads();
    view.model().waitForLoad();
    EXPECT_EQ(testsupport::heardOnArrival(refresh),
              QStringLiteral("Refresh Refresh (Ctrl+R) Recorded Sessions. Focused captures for reproducing and comparing performance "
                             "problems. 0 sessions. No sessions recorded yet. ")
                  + text(&view, "sessions.emptyBody"));
    EXPECT_TRUE(text(&view, "sessions.emptyBody").startsWith(QStringLiteral("Open the detailed menu-bar dashboard")));

    store.record(QStringLiteral("Night run"), samplesOfCPU({ 10, 20 }));
    view.model().reload();
    view.model().waitForLoad();
    ASSERT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.split"));
    EXPECT_EQ(testsupport::heardOnArrival(refresh), alone);
}

// What stands in for the chosen session's figures or timeline, and a failed
// export's line, are heard with the detail pane's own keyboard stop; a
// session with its samples reads the pane's name alone.
TEST_F(CorvantaSessionsViewTest, TheDetailsStopSaysWhatStandsInForItsContent)
{
    store.record(QStringLiteral("Nothing stored"), {});
    store.record(QStringLiteral("Night run"), samplesOfCPU({ 10, 20 }));
    open();
    QWidget* pane = child(&view, "sessions.detailScroll");
    const auto heard = [pane] { return testsupport::heardOnArrival(pane); };
    ASSERT_EQ(detailName(&view), QStringLiteral("Night run"));
    EXPECT_EQ(heard(), QStringLiteral("Session details"));

    holdLoads();
    SessionListRow* empty = row(QStringLiteral("Nothing stored"));
    ASSERT_TRUE(empty);
    QTest::mouseClick(empty, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(child(&view, "sessions.samplesLoading")->isVisible());
    EXPECT_EQ(heard(), QStringLiteral("Session details Loading."));
    releaseLoads();
    view.model().waitForLoad();
    ASSERT_TRUE(child(&view, "sessions.noSamples")->isVisible());
    EXPECT_EQ(heard(), QStringLiteral("Session details No samples were stored for this session."));

    // A failed export: its line first, as it stands over the figures; and
    // told at once, as it comes under the button pressed.
    choose(QStringLiteral("Night run"));
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    testsupport::AccessibleEventLog reader;
    QTemporaryDir folder;
    dialog.answer = folder.filePath(QStringLiteral("missing/folder/night.csv"));
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    ASSERT_FALSE(view.exportMessage().isEmpty());
    EXPECT_EQ(heard(), QStringLiteral("Session details ") + PageMessage::sentences({ view.exportMessage() }));
    EXPECT_EQ(testsupport::shownAnnouncements(&view), QStringList { view.exportMessage() });
    dialog.answer.clear();
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    ASSERT_TRUE(view.exportMessage().isEmpty());
    EXPECT_EQ(heard(), QStringLiteral("Session details"));
}

// A store that keeps no history (a full disk at the first start) records no
// session either: the empty state says so and why, rather than how to record
// one, until a write has made its tables; and again once the disk fills. The
// section shown follows the store, and Refresh says what the section says.
TEST(CorvantaSessionsViewFullDisk, SaysHistoryIsNotKeptRatherThanHowToRecordUntilItIsKept)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC) };
    testsupport::DiskLimit disk;
    const auto store = disk.openFull(folder.filePath(QStringLiteral("history.sqlite")));
    DatabaseManager& database = *store;
    QThreadPool pool; // its loads end before the store goes
    CorvantaSessionsView view(CorvantaSessionsView::Services { database, &pool });
    view.resize(1000, 700);
    view.show();
    view.model().waitForLoad();
    EXPECT_EQ(child<QStackedWidget>(&view, "sessions.content")->currentWidget()->objectName(),
              QStringLiteral("sessions.emptyState"));
    EXPECT_EQ(text(&view, "sessions.emptyTitle"), QStringLiteral("History is not being kept"));
    EXPECT_EQ(text(&view, "sessions.emptyBody"),
              QStringLiteral("The disk is full. Samples are kept again as soon as there is room."));

    auto* refresh = child<QPushButton>(&view, "sessions.refreshButton");
    const auto heard = [refresh] { return testsupport::heardOnArrival(refresh); };
    EXPECT_TRUE(heard().endsWith(QStringLiteral(" 0 sessions. History is not being kept. The disk is full. Samples "
                                                "are kept again as soon as there is room.")))
        << heard().toStdString();

    // Kept again: the section follows while shown, without a Refresh.
    disk.makeRoom();
    const auto insert = [&database](int64_t at) {
        database.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {},
                                {}, {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    };
    insert(kStart);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(&view, "sessions.emptyTitle") == QStringLiteral("No sessions recorded yet"); }, 10'000));
    view.model().waitForLoad();
    EXPECT_TRUE(text(&view, "sessions.emptyBody").startsWith(QStringLiteral("Open the detailed menu-bar dashboard")));
    EXPECT_TRUE(
        heard().endsWith(QStringLiteral(" 0 sessions. No sessions recorded yet. ") + text(&view, "sessions.emptyBody")))
        << heard().toStdString();

    // Full again: a page takes a few dozen rows, then each is refused.
    disk.fill();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 500 && database.historyKeeping().isKept(); ++i)
        insert(kStart + 1 + i);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(database.historyKeeping().isKept());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return text(&view, "sessions.emptyTitle") == QStringLiteral("History is not being kept"); }, 10'000));
    view.model().waitForLoad();
    EXPECT_TRUE(heard().endsWith(QStringLiteral(" History is not being kept. The disk is full. Samples are kept "
                                                "again as soon as there is room.")))
        << heard().toStdString();
}

// A history on a disk that was full at the start: the section says the disk
// is full, and lists what is stored once the store has opened the file, with
// no restart: by the sampling's next row while it is shown, or by Refresh.
TEST(CorvantaSessionsViewFullDisk, StoredSessionsShowOnceTheStoreOpensTheirFile)
{
    for (const bool byRefresh : { false, true }) {
        SCOPED_TRACE(byRefresh ? "Refresh" : "a row written");
        testsupport::SmallFileSystem disk("1m");
        if (!disk.mounted())
            GTEST_SKIP() << "no file system of its own can be mounted here";
        testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC) };
        const QString file = disk.filePath(QStringLiteral("history.sqlite"));
        testsupport::leaveHistoryOnFullDisk(
            disk, file, [&clock](DatabaseManager& earlier) { recordNightRunAndBuild(earlier, clock, 3); });
        testing::internal::CaptureStdout();
        DatabaseManager database(file);
        testing::internal::GetCapturedStdout();
        QThreadPool pool; // its loads end before the store goes
        CorvantaSessionsView view(CorvantaSessionsView::Services { database, &pool });
        view.resize(1000, 700);
        view.show();
        view.model().waitForLoad();
        EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("0 sessions"));
        EXPECT_EQ(text(&view, "sessions.emptyTitle"), QStringLiteral("History is not being kept"));
        EXPECT_EQ(text(&view, "sessions.emptyBody"),
                  QStringLiteral("The disk is full. Samples are kept again as soon as there is room."));

        disk.free();
        clock.advance(DatabaseManager::kOpenRetrySeconds);
        if (byRefresh)
            QTest::mouseClick(child<QPushButton>(&view, "sessions.refreshButton"), Qt::LeftButton);
        else
            database.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {},
                                    {}, {}, 0, {}, 0, clock.now());
        ASSERT_TRUE(QTest::qWaitFor([&] { return text(&view, "sessions.count") == QStringLiteral("2 sessions"); },
                                    10'000));
        view.model().waitForLoad();
        EXPECT_EQ(child<QStackedWidget>(&view, "sessions.content")->currentWidget()->objectName(),
                  QStringLiteral("sessions.split"));
        EXPECT_EQ(detailName(&view), QStringLiteral("Build"));
        EXPECT_EQ(view.model().samples().size(), 3u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return child(&view, "sessions.keepingNotice")->isHidden(); }, 10'000));
    }
}

// A disk that fills while sessions are listed: they stay, with History's
// notice above them that history is not being kept and why, told to readers
// as it comes and said with Refresh; once a sample is written again the
// notice goes, and the list stays as it was, without a Refresh.
TEST(CorvantaSessionsViewFullDisk, ListedSessionsStayWithHistorysNoticeUntilASampleIsWrittenAgain)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kStart, Qt::UTC) };
    testsupport::DiskLimit disk;
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")), disk.setUp(1'000'000));
    recordNightRunAndBuild(database, clock, 5);
    QThreadPool pool; // its loads end before the store goes
    CorvantaSessionsView view(CorvantaSessionsView::Services { database, &pool });
    view.resize(1000, 760);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    view.model().waitForLoad();
    ASSERT_EQ(child<QStackedWidget>(&view, "sessions.content")->currentWidget()->objectName(),
              QStringLiteral("sessions.split"));
    auto* notice = child(&view, "sessions.keepingNotice");
    auto* noticeText = child<QLabel>(&view, "sessions.keepingText");
    auto* list = child<QListWidget>(&view, "sessions.list");
    auto* refresh = child<QPushButton>(&view, "sessions.refreshButton");
    const auto heard = [refresh] { return testsupport::heardOnArrival(refresh); };
    const auto rows = [list] {
        QList<QWidget*> widgets;
        for (int i = 0; i < list->count(); ++i)
            widgets << list->itemWidget(list->item(i));
        return widgets;
    };
    EXPECT_FALSE(notice->isVisible());
    const QString alone = heard();
    const QList<QWidget*> listed = rows();
    ASSERT_EQ(listed.size(), 2);

    testsupport::AccessibleEventLog reader;
    // Readers have presented the window, with the keyboard on its first stop.
    testsupport::letReadersPresent(PageMessage::kWindowPresentingMs);
    disk.fill();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 500 && database.historyKeeping().isKept(); ++i)
        database.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {},
                                {}, {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(kStart + 1000 + i, Qt::UTC));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(database.historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 10'000));
    // History's texts, between the header and the list; the list as it was.
    EXPECT_EQ(noticeText->text(), QStringLiteral("History is not being kept.\n"
                                                 "The disk is full. Samples are kept again as soon as there is room."));
    const auto topOf = [&view](QWidget* widget) { return widget->mapTo(&view, QPoint(0, 0)).y(); };
    EXPECT_LT(topOf(child(&view, "sessions.count")), topOf(notice));
    EXPECT_LT(topOf(notice) + notice->height(), topOf(list));
    EXPECT_EQ(child<QStackedWidget>(&view, "sessions.content")->currentWidget()->objectName(),
              QStringLiteral("sessions.split"));
    EXPECT_EQ(rows(), listed);
    const QString notKept = QStringLiteral(
        "History is not being kept. The disk is full. Samples are kept again as soon as there is room.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(testsupport::shownAnnouncements(&view), QStringList { notKept });
    EXPECT_EQ(heard(), alone + QLatin1Char(' ') + notKept);
    testsupport::renderPicture(&view, QStringLiteral("center-sessions-not-kept"));

    // It wraps in the room it has, and none of it is cut: the Center's pane
    // holds the section below its own least size where the screen is small.
    view.setMinimumSize(200, 200);
    for (const int width : { 1000, 600, 400, 260 }) {
        SCOPED_TRACE(width);
        view.resize(width, 760);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return view.width() == width && noticeText->height() >= noticeText->heightForWidth(noticeText->width())
                && noticeText->mapTo(&view, QPoint(noticeText->width(), 0)).x() <= view.width();
        }, 2000)) << "text " << noticeText->width() << " wide, " << noticeText->height() << " high";
    }
    view.resize(1000, 760);

    // A sample written again: the notice goes, and Refresh reads alone.
    disk.makeRoom();
    database.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {}, {},
                            0, {}, 0, QDateTime::fromSecsSinceEpoch(kStart + 2000, Qt::UTC));
    ASSERT_TRUE(database.historyKeeping().isKept());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isHidden(); }, 10'000));
    EXPECT_EQ(heard(), alone);
    EXPECT_EQ(rows(), listed);
    EXPECT_EQ(testsupport::shownAnnouncements(&view), QStringList { notKept });
}

TEST_F(CorvantaSessionsViewTest, ShowsTheLoadingLookUntilTheStoreHasAnswered)
{
    holdLoads();
    view.resize(1000, 760);
    view.show();
    // Neither "0 sessions" nor the empty state before the store has answered.
    EXPECT_EQ(text(&view, "sessions.count"), QString());
    EXPECT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.loading"));
    auto* dots = child<QWidget>(&view, "sessions.loading")->findChild<LoaderDots*>();
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_TRUE(child(&view, "sessions.refreshButton")->isVisible());

    releaseLoads();
    view.model().waitForLoad();
    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("0 sessions"));
    EXPECT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.emptyState"));

    // A Refresh keeps what is shown until its answer.
    store.record(QStringLiteral("Night run"), samplesOfCPU({ 10, 20 }));
    holdLoads();
    QTest::mouseClick(child<QPushButton>(&view, "sessions.refreshButton"), Qt::LeftButton);
    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("0 sessions"));
    EXPECT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.emptyState"));
    releaseLoads();
    view.model().waitForLoad();
    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("1 session"));
    EXPECT_EQ(page("sessions.content")->objectName(), QStringLiteral("sessions.split"));
}

TEST_F(CorvantaSessionsViewTest, AChosenSessionShowsTheLoadingLookUntilItsSamplesArrive)
{
    store.record(QStringLiteral("Older"), samplesOfCPU({ 10, 20 }));
    store.record(QStringLiteral("Newer"), samplesOfCPU({ 30 }));
    open();
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.averageCPUTile")->valueText(), QStringLiteral("30%"));

    holdLoads();
    SessionListRow* older = row(QStringLiteral("Older"));
    ASSERT_TRUE(older);
    QTest::mouseClick(older, Qt::LeftButton, {}, QPoint(20, 10));
    // The header names the choice; no figures, timeline or evidence of no samples.
    EXPECT_EQ(detailName(&view), QStringLiteral("Older"));
    EXPECT_TRUE(child(&view, "sessions.samplesLoading")->isVisible());
    EXPECT_TRUE(child(&view, "sessions.samplesLoading")->findChild<LoaderDots*>()->isVisible());
    for (const char* hidden : { "sessions.averageCPUTile", "sessions.peakNetworkTile", "sessions.timelinePanel",
                                "sessions.noSamples", "sessions.evidencePanel", "sessions.evidenceTopProcess" })
        EXPECT_FALSE(child(&view, hidden)->isVisible()) << hidden;
    EXPECT_FALSE(child(&view, "sessions.exportButton")->isEnabled());

    releaseLoads();
    view.model().waitForLoad();
    EXPECT_FALSE(child(&view, "sessions.samplesLoading")->isVisible());
    EXPECT_TRUE(child(&view, "sessions.averageCPUTile")->isVisible());
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.averageCPUTile")->valueText(), QStringLiteral("15%"));
    EXPECT_TRUE(child(&view, "sessions.evidencePanel")->isVisible());
    EXPECT_TRUE(child(&view, "sessions.exportButton")->isEnabled());

    // A Refresh that keeps the choice keeps its figures until the answer.
    holdLoads();
    QTest::mouseClick(child<QPushButton>(&view, "sessions.refreshButton"), Qt::LeftButton);
    EXPECT_TRUE(child(&view, "sessions.averageCPUTile")->isVisible());
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.averageCPUTile")->valueText(), QStringLiteral("15%"));
    EXPECT_FALSE(child(&view, "sessions.samplesLoading")->isVisible());
    releaseLoads();
    view.model().waitForLoad();
    EXPECT_EQ(detailName(&view), QStringLiteral("Older"));
}

TEST_F(CorvantaSessionsViewTest, ListsSessionsNewestFirstAndShowsTheChosenOnesFiguresTimelineAndEvidence)
{
    store.record(QStringLiteral("Night run"), busySamples(343));
    store.record(QStringLiteral("Empty"), {});
    store.record(QStringLiteral("Build"), samplesOfCPU({ 10, 30, 50 }), false);
    open();

    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("3 sessions"));
    const QList<SessionListRow*> rows = view.findChildren<SessionListRow*>();
    ASSERT_EQ(rows.size(), 3);
    auto* list = child<QListWidget>(&view, "sessions.list");
    QStringList order;
    for (int i = 0; i < list->count(); ++i)
        order << static_cast<SessionListRow*>(list->itemWidget(list->item(i)))->nameText();
    EXPECT_EQ(order, (QStringList { "Build", "Empty", "Night run" }));
    // Only the session still being recorded has the red dot.
    ASSERT_TRUE(row("Build")->recordingDot());
    EXPECT_EQ(row("Build")->recordingDot()->accessibleName(), QStringLiteral("Recording"));
    EXPECT_FALSE(row("Night run")->recordingDot());
    EXPECT_TRUE(row("Night run")->detailText().endsWith(QStringLiteral(" \u00B7 343 samples")));

    // The newest is chosen on appear; it can be exported while it records.
    EXPECT_EQ(detailName(&view), QStringLiteral("Build"));
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_TRUE(child(&view, "sessions.exportButton")->isEnabled());
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.averageCPUTile")->valueText(), QStringLiteral("30%"));
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.peakCPUTile")->valueText(), QStringLiteral("50%"));

    // The long session: 300 timeline points, the evidence in the running system's words.
    choose(QStringLiteral("Night run"));
    EXPECT_EQ(detailName(&view), QStringLiteral("Night run"));
    auto* chart = child<SessionTimelineChart>(&view, "sessions.timelineChart");
    EXPECT_TRUE(chart->isVisible());
    ASSERT_EQ(chart->cpuSeries()->points().size(), 300);
    EXPECT_EQ(chart->pressureSeries()->points().size(), 300);
    const std::vector<SystemSnapshot>& samples = view.model().samples();
    EXPECT_EQ(chart->cpuSeries()->points().back().x(), static_cast<double>(samples[341].timestamp));
    EXPECT_EQ(chart->pressureSeries()->points().back().y(), samples[341].memoryPressure);
    EXPECT_EQ(chart->cpuSeries()->style().color, NamedColor::Blue);
    EXPECT_EQ(chart->pressureSeries()->style().color, NamedColor::Purple);
    EXPECT_TRUE(text(&view, "sessions.evidencePressure")
                    .startsWith(QStringLiteral("Worst ") + RunningSystem::name() + QStringLiteral(" memory-pressure")));
    EXPECT_EQ(text(&view, "sessions.evidenceThermal"),
              QStringLiteral("Thermal states observed: \u2068Fair\u2069, \u2068Nominal\u2069, \u2068Serious\u2069"));

    // A session without samples: no export, the texts for no samples.
    choose(QStringLiteral("Empty"));
    EXPECT_FALSE(child(&view, "sessions.exportButton")->isEnabled());
    EXPECT_TRUE(child(&view, "sessions.noSamples")->isVisible());
    EXPECT_EQ(text(&view, "sessions.noSamples"), QStringLiteral("No samples were stored for this session."));
    EXPECT_EQ(text(&view, "sessions.evidenceTopProcess"), QStringLiteral("Top CPU process was unavailable"));
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.peakNetworkTile")->valueText(), QStringLiteral("0 B/s"));

    // Refresh keeps the choice; clearing it leaves the placeholder.
    QTest::mouseClick(child<QPushButton>(&view, "sessions.refreshButton"), Qt::LeftButton);
    view.model().waitForLoad();
    EXPECT_EQ(detailName(&view), QStringLiteral("Empty"));
    list->clearSelection();
    EXPECT_EQ(page("sessions.detail")->objectName(), QStringLiteral("sessions.placeholder"));
    EXPECT_FALSE(view.model().selectedSessionId());
}

// Samples a misread counter left in a session: gaps in the timeline that
// leave its scale alone, and figures that pass over them in the tiles and
// the evidence.
TEST_F(CorvantaSessionsViewTest, FiguresThatCannotBeRealAreGapsAndPassedOver)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double ceiling = PlausibleValue::processPercentCeiling(SystemInfo::shared().logicalCores);
    std::vector<Sample> samples = samplesOfCPU({ 20, 30, 40, 50, 60, 70, 80 });
    samples[2] = Sample { 1e300, inf, 1e300, -5, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                          QStringLiteral("worker"), 1e300 };
    samples[3] = Sample { -inf, -1, 500, inf, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                          QStringLiteral("hog"), ceiling + 1 };
    samples[5].topProcess = QStringLiteral("spinner");
    samples[5].topUsage = ceiling;
    store.record(QStringLiteral("Misread"), samples);
    open();

    auto* chart = child<SessionTimelineChart>(&view, "sessions.timelineChart");
    for (SmoothSeries* series : { chart->cpuSeries(), chart->pressureSeries() }) {
        // The line stops before the third sample and starts again at the fifth.
        const QList<QLineSeries*> pieces = series->lines();
        ASSERT_EQ(pieces.size(), 2);
        EXPECT_EQ(series->points().size(), 5);
        for (QLineSeries* piece : pieces) {
            for (const QPointF& p : piece->points())
                EXPECT_TRUE(p.y() >= 0 && p.y() <= 100) << p.y();
        }
    }
    EXPECT_EQ(chart->valueAxis()->ticks().min, 0);
    EXPECT_EQ(chart->valueAxis()->ticks().max, 100);

    const auto tile = [this](const char* name) { return child<SessionSummaryTile>(&view, name)->valueText(); };
    EXPECT_EQ(tile("sessions.averageCPUTile"), QStringLiteral("52%")); // 20, 30, 60, 70, 80
    EXPECT_EQ(tile("sessions.peakCPUTile"), QStringLiteral("80%"));
    EXPECT_EQ(tile("sessions.peakEstimateTile"), QStringLiteral("40%"));
    EXPECT_EQ(tile("sessions.peakNetworkTile"), QStringLiteral("500 B/s"));
    EXPECT_EQ(text(&view, "sessions.evidenceTopProcess"),
              QStringLiteral("Top observed CPU process: \u2068spinner\u2069 at ") + QString::number(ceiling, 'f', 1)
                  + QLatin1Char('%'));
}

// Sessions written under a wrong clock: a stray sample ten years ahead, an
// end stored before the start, a start in the future, and figures stored as
// NULL (as SQLite keeps a NaN).
TEST_F(CorvantaSessionsViewTest, AWrongClockLeavesListsInOrderLengthsWholeAndMissingFiguresAsGaps)
{
    constexpr int64_t kDecade = 3652 * 86400;
    const int64_t now = kStart;
    {
        testsupport::IncidentHistorySeed raw(store.database.databasePath());
        // Closed as the start-up repair closes a crashed recording: at its
        // newest sample up to now.
        const QString sql = QStringLiteral(
            "INSERT INTO sessions (id, name, started_at, ended_at) VALUES "
            "(1, 'Crashed', %1, %2), (2, 'Backwards', %3, %4), (3, 'Dated ahead', %5, %6), (4, 'Older', %7, %8);"
            "INSERT INTO session_samples (session_id, timestamp, cpu_usage, memory_pressure) VALUES "
            "(1, %1, 10, 20), (1, %9, NULL, NULL), (1, %10, 30, 40), (1, %2, 50, 60), (1, %11, 70, 80),"
            "(2, %3, 5, 5), (3, %5, 15, 15), (3, %6, 25, 25);")
            .arg(now - 600).arg(now - 300)
            .arg(now - 900).arg(now - 900 - 3600)
            .arg(now + kDecade).arg(now + kDecade + 60)
            .arg(now - 7200).arg(now - 7100)
            .arg(now - 500).arg(now - 400).arg(now + kDecade);
        ASSERT_TRUE(raw.exec(sql.toUtf8().constData()));
    }
    open();

    // Those that started up to now come first, newest first; the one dated
    // ahead stays listed after them, and the newest present one is chosen.
    auto* list = child<QListWidget>(&view, "sessions.list");
    QStringList order;
    for (int i = 0; i < list->count(); ++i)
        order << static_cast<SessionListRow*>(list->itemWidget(list->item(i)))->nameText();
    EXPECT_EQ(order, (QStringList { "Crashed", "Backwards", "Older", "Dated ahead" }));
    EXPECT_EQ(detailName(&view), QStringLiteral("Crashed"));
    EXPECT_TRUE(row("Crashed")->detailText().startsWith(QStringLiteral("5m 0s \u00B7 ")));
    EXPECT_EQ(row("Backwards")->detailText(), QStringLiteral("0s \u00B7 1 sample"));
    EXPECT_TRUE(row("Dated ahead")->detailText().startsWith(QStringLiteral("1m 0s \u00B7 ")));

    // The stray sample ten years ahead is left off the time axis, and the
    // missing figures are a gap: the line stops before them, never dropping to 0.
    auto* chart = child<SessionTimelineChart>(&view, "sessions.timelineChart");
    for (SmoothSeries* series : { chart->cpuSeries(), chart->pressureSeries() }) {
        ASSERT_EQ(series->lines().size(), 2);
        EXPECT_EQ(series->points().size(), 3);
        for (const QPointF& p : series->points()) {
            EXPECT_LE(p.x(), static_cast<double>(now));
            EXPECT_GE(p.y(), 10);
        }
    }
    ASSERT_FALSE(chart->dateAxis()->tickTimes().empty());
    EXPECT_LE(chart->dateAxis()->tickTimes().back(), now);
    EXPECT_EQ(chart->dateAxis()->format(), DateAxisFormat::HourMinute);
    // The tiles pass over the missing figures and, as the chart, the stray sample.
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.averageCPUTile")->valueText(), QStringLiteral("30%"));
    EXPECT_EQ(child<SessionSummaryTile>(&view, "sessions.peakEstimateTile")->valueText(), QStringLiteral("60%"));

    // A session recorded while the clock ran ahead keeps its own samples.
    choose(QStringLiteral("Dated ahead"));
    EXPECT_EQ(chart->cpuSeries()->points().size(), 2);
    choose(QStringLiteral("Backwards"));
    EXPECT_TRUE(text(&view, "sessions.detailSubtitle").endsWith(QStringLiteral(" \u00B7 0s")));
}

// A history written by another hand, opened as at a start: a session whose
// start is text is listed nowhere, one whose end was text is closed and has no
// red dot, a text figure is a gap passed over by the tiles, and the tiles of
// a crashed session describe the very samples its chart draws.
TEST(CorvantaSessionsViewWrongKind, TextReadsAsMissingAndTheTilesDescribeTheChartsSamples)
{
    testsupport::HandWrittenStore store(kStart);
    QThreadPool pool; // its loads end before the store goes
    CorvantaSessionsView view { CorvantaSessionsView::Services { store.database, &pool, nullptr } };
    view.resize(1000, 760);
    view.show();
    view.model().waitForLoad();

    auto* list = child<QListWidget>(&view, "sessions.list");
    std::map<QString, SessionListRow*> rows;
    for (int i = 0; i < list->count(); ++i) {
        auto* row = static_cast<SessionListRow*>(list->itemWidget(list->item(i)));
        rows[row->nameText()] = row;
    }
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows.count(QStringLiteral("Crashed")) && rows.count(QStringLiteral("Soon end")));
    EXPECT_EQ(text(&view, "sessions.count"), QStringLiteral("2 sessions"));
    for (const auto& [name, row] : rows)
        EXPECT_FALSE(row->recordingDot()) << name.toStdString();

    // The crashed session: the sample ten years ahead is neither drawn nor
    // counted, so its row, its tiles and its chart tell the same story.
    EXPECT_EQ(detailName(&view), QStringLiteral("Crashed"));
    EXPECT_EQ(rows[QStringLiteral("Crashed")]->detailText(), QStringLiteral("9m 55s \u00B7 120 samples"));
    auto* chart = child<SessionTimelineChart>(&view, "sessions.timelineChart");
    double highest = 0;
    for (const QPointF& p : chart->cpuSeries()->points())
        highest = std::max(highest, p.y());
    EXPECT_EQ(highest, 65);
    const auto tile = [&view](const char* name) { return child<SessionSummaryTile>(&view, name)->valueText(); };
    EXPECT_EQ(tile("sessions.peakCPUTile"), QStringLiteral("65%"));
    EXPECT_EQ(tile("sessions.peakEstimateTile"), QStringLiteral("30%"));

    // The session whose end was text: its samples stamped with text are left
    // out, its text figures are a gap, and its average counts only real ones.
    view.model().select(rows[QStringLiteral("Soon end")]->session().id);
    view.model().waitForLoad();
    EXPECT_TRUE(rows[QStringLiteral("Soon end")]->detailText().startsWith(QStringLiteral("20s \u00B7 3 samples")));
    ASSERT_EQ(chart->cpuSeries()->points().size(), 2);
    EXPECT_EQ(chart->cpuSeries()->lines().size(), 2);
    EXPECT_EQ(chart->cpuSeries()->points().front().x(), static_cast<double>(kStart - 3600));
    EXPECT_EQ(chart->cpuSeries()->points().back().x(), static_cast<double>(kStart - 3580));
    // Each figure has a gap beside it and no line to draw: both are dots,
    // CPU 10 and 30, pressure 10 and 30.
    for (SmoothSeries* series : { chart->cpuSeries(), chart->pressureSeries() }) {
        const std::vector<PointMarks::Point>& dots = series->lonePoints().points();
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(dots[0].y, 10);
        EXPECT_EQ(dots[1].y, 30);
        for (const QRectF& dot : series->lonePoints().markerRects())
            EXPECT_TRUE(chart->chart()->plotArea().intersects(dot));
    }
    EXPECT_EQ(tile("sessions.averageCPUTile"), QStringLiteral("20%"));
    EXPECT_EQ(tile("sessions.peakEstimateTile"), QStringLiteral("30%"));
    pool.waitForDone();
}

TEST_F(CorvantaSessionsViewTest, ExportWritesTheStoredCsvAndAFailedWriteSaysSoInTheWindow)
{
    const int64_t id = store.record(QStringLiteral("Night/run"), samplesOfCPU({ 12, 34 }), false);
    open();
    QTemporaryDir folder;
    dialog.answer = folder.filePath(QStringLiteral("night.csv"));
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.asked.title, QStringLiteral("Export Session CSV"));
    EXPECT_EQ(dialog.asked.suggestedName, QStringLiteral("Night-run.csv"));
    QFile written(dialog.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), store.database.exportSessionCSV(id));
    EXPECT_TRUE(view.exportMessage().isEmpty());

    dialog.answer = folder.filePath(QStringLiteral("missing/folder/night.csv"));
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dialog.answer));
    EXPECT_TRUE(view.exportMessage().startsWith(QStringLiteral("Could not save \u201Cnight.csv\u201D.")));
    EXPECT_TRUE(child(&view, "sessions.exportMessage")->isVisible());

    // Cancelling writes nothing and clears the message.
    dialog.answer.clear();
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.count, 3);
    EXPECT_TRUE(view.exportMessage().isEmpty());
}

// A session named at length, whose evidence names a long process, shows
// every text whole from a narrow pane to a wide one.
TEST_F(CorvantaSessionsViewTest, TextsAreShownWholeWithLongNamesAtNarrowAndWideWidths)
{
    std::vector<Sample> samples = busySamples(40);
    for (Sample& s : samples)
        s.topProcess = QStringLiteral("corvanta-long-busy-worker");
    store.record(QStringLiteral("Overnight build while corvanta-long-busy-worker ran"), samples);
    open();
    auto* scroll = child<QScrollArea>(&view, "sessions.detailScroll");
    ASSERT_TRUE(scroll && scroll->widget());
    for (const int width : { 700, 820, 1000, 1300 }) {
        SCOPED_TRACE(width);
        view.resize(width, 760);
        QStringList cut;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            cut = testsupport::cutTexts(scroll->widget());
            for (SessionListRow* row : view.findChildren<SessionListRow*>())
                cut << testsupport::cutTexts(row);
            return cut.isEmpty();
        }, 2000)) << cut.join(QStringLiteral("; ")).toStdString();
    }
}

// A session, its top process and its thermal state named at length, with
// spaces or as one word, keep the detail to its pane, narrow or wide:
// nothing scrolls sideways, Export lies in view, and the name is whole in
// the tool tip and for readers; a failed export's line, which quotes the
// file's name, breaks where the pane ends. A short name is shown whole.
TEST_F(CorvantaSessionsViewTest, LongStoredTextsKeepTheDetailToItsPane)
{
    const QString spaced = testsupport::repeatedTo(QStringLiteral("Overnight build "), 300);
    const QString oneWord(300, QLatin1Char('L'));
    const QString plain = QStringLiteral("Night run");
    for (const QString& name : { spaced, oneWord }) {
        std::vector<Sample> samples = samplesOfCPU({ 10, 20, 30 });
        for (Sample& s : samples) {
            s.topProcess = name.left(250);
            s.thermal = name;
        }
        store.record(name, samples);
    }
    store.record(plain, samplesOfCPU({ 10, 20 }));
    open();
    auto* scroll = child<QScrollArea>(&view, "sessions.detailScroll");
    ASSERT_TRUE(scroll);
    QTemporaryDir folder;
    for (const QString& name : { oneWord, spaced, plain }) {
        for (const int width : { 760, 1300 }) {
            SCOPED_TRACE((name.left(12) + QStringLiteral("… at ") + QString::number(width)).toStdString());
            view.resize(width, 760);
            choose(name);
            QWidget* viewport = scroll->viewport();
            const auto inView = [viewport](const QWidget* widget) {
                return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
            };
            // Within the pane's width, wherever the pane is scrolled to.
            const auto across = [viewport](const QWidget* widget) {
                const int left = widget->mapTo(viewport, QPoint(0, 0)).x();
                return left >= 0 && left + widget->width() <= viewport->width();
            };
            auto* exportButton = child<QPushButton>(&view, "sessions.exportButton");
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return view.width() == width && scroll->horizontalScrollBar()->maximum() == 0 && inView(exportButton);
            }, 2000)) << "view " << view.width() << " wide, detail " << scroll->widget()->minimumSizeHint().width()
                      << " at least in " << viewport->width() << ", scrolls " << scroll->horizontalScrollBar()->maximum();
            for (const char* evidence : { "sessions.evidenceTopProcess", "sessions.evidenceThermal" }) {
                auto* line = child<QLabel>(&view, evidence);
                EXPECT_TRUE(across(line)) << evidence;
            }

            auto* header = child<ProcessNameLabel>(&view, "sessions.detailName");
            ASSERT_TRUE(header);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(header)->text(QAccessible::Name), name);
            EXPECT_EQ(ProcessNameText::forReaders(QTextDocumentFragment::fromHtml(header->toolTip()).toPlainText()), name);
            EXPECT_EQ(header->isElided(), name != plain);

            dialog.answer = folder.filePath(QStringLiteral("missing/") + QString(240, QLatin1Char('F'))
                                            + QStringLiteral(".csv"));
            QTest::mouseClick(exportButton, Qt::LeftButton);
            ASSERT_FALSE(view.exportMessage().isEmpty());
            auto* message = child<QLabel>(&view, "sessions.exportMessage");
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return scroll->horizontalScrollBar()->maximum() == 0 && across(message);
            }, 2000)) << "message " << message->width() << " wide in " << viewport->width();
            EXPECT_EQ(testsupport::cutTexts(scroll->widget()), QStringList());
        }
    }
}

namespace {

const QString kOverridden = QStringLiteral("\u202Etxt.live\n2enil\tfinal");
const QString kArabic = QStringLiteral("\u0645\u0631\u062D\u0628\u0627 abc");

} // namespace

// A session's name is outside text (another program, a paste): it is shown
// literally, on one line, set off from what is around it and in the
// interface's direction, as a process's name is; so are the thermal states
// stored with its samples.
TEST_F(CorvantaSessionsViewTest, StoredTextsAreShownOnOneLineSetOffAndLeftAligned)
{
    std::vector<Sample> samples = samplesOfCPU({ 10, 20 });
    samples[1].thermal = QStringLiteral("a\nb");
    store.record(kOverridden, samples);
    store.record(kArabic, samplesOfCPU({ 30 }));
    store.record(QStringLiteral("Plain run"), samplesOfCPU({ 40 }));
    open();
    for (const QString& name : { kOverridden, kArabic, QStringLiteral("Plain run") }) {
        SCOPED_TRACE(name.toStdString());
        SessionListRow* r = row(name);
        ASSERT_TRUE(r);
        auto* label = child<QLabel>(r, "sessions.rowName");
        ASSERT_TRUE(label);
        const QString shown = label->text();
        for (const QChar c : { QChar(u'\n'), QChar(u'\t'), QChar(0x202E) })
            EXPECT_FALSE(shown.contains(c)) << shown.toStdString();
        EXPECT_EQ(ProcessNameText::forReaders(shown), ProcessNameText::oneLine(name));
        // Left-aligned, as every other row: the ink begins at the label's start.
        const auto [first, last] = testsupport::inkColumns(label);
        EXPECT_GE(first, 0);
        EXPECT_LE(first, label->contentsRect().left() + 4) << "ink from " << first << " to " << last << " of "
                                                            << label->width();

        choose(name);
        auto* header = child<QLabel>(&view, "sessions.detailName");
        ASSERT_TRUE(header);
        for (const QChar c : { QChar(u'\n'), QChar(u'\t'), QChar(0x202E) })
            EXPECT_FALSE(header->text().contains(c)) << header->text().toStdString();
        EXPECT_EQ(ProcessNameText::forReaders(header->text()), ProcessNameText::oneLine(name));
        EXPECT_EQ(header->text().front(), QChar(0x2068)); // set off
        EXPECT_LE(testsupport::inkColumns(header).first, header->contentsRect().left() + 4);
    }

    // The stored thermal state with a line break stays on the evidence's one line.
    choose(kOverridden);
    const QString thermal = text(&view, "sessions.evidenceThermal");
    EXPECT_FALSE(thermal.contains(QLatin1Char('\n'))) << thermal.toStdString();
    EXPECT_EQ(thermal, QStringLiteral("Thermal states observed: \u2068Nominal\u2069, \u2068a\u21B5b\u2069"));

    // The file name proposed for the export leaves out the controls and the override.
    dialog.answer.clear();
    QTest::mouseClick(child<QPushButton>(&view, "sessions.exportButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.count == 1; }, 5000));
    EXPECT_EQ(dialog.asked.suggestedName, QStringLiteral("txt.live 2enil final.csv"));
}

// The export button reads "Export CSV" on screen for every session; a reader
// hears which session it exports, the name plainly.
TEST_F(CorvantaSessionsViewTest, TheExportButtonNamesItsSessionForReaders)
{
    store.record(QStringLiteral("Night run"), samplesOfCPU({ 12, 34 }));
    store.record(QStringLiteral("corvanta-long-busy-worker \u05E9\u05DC\u05D5\u05DD"), samplesOfCPU({ 50 }));
    open();
    auto* button = child<QPushButton>(&view, "sessions.exportButton");
    ASSERT_TRUE(button);
    const auto heard = [button] { return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name); };
    for (const QString& name : { QStringLiteral("Night run"),
                                QStringLiteral("corvanta-long-busy-worker \u05E9\u05DC\u05D5\u05DD") }) {
        SCOPED_TRACE(name.toStdString());
        choose(name);
        EXPECT_EQ(button->text(), QStringLiteral("Export CSV"));
        EXPECT_EQ(heard(), QStringLiteral("Export CSV, ") + name);
    }
    EXPECT_EQ(SessionCsvExport::exportButtonAccessibleName(QStringLiteral(" ")), QStringLiteral("Export CSV"));
}

TEST_F(CorvantaSessionsViewTest, Pictures)
{
    view.resize(1000, 760);
    view.show();
    view.model().waitForLoad();
    testsupport::Pictures empty = testsupport::renderPicture(&view, QStringLiteral("center-sessions-empty"));
    EXPECT_NE(empty.light.pixel(500, 400), empty.dark.pixel(500, 400));

    // A session chosen and then cleared: the detail's placeholder.
    store.record(QStringLiteral("Quick check"), samplesOfCPU({ 5, 8, 6 }));
    view.model().reload();
    view.model().waitForLoad();
    child<QListWidget>(&view, "sessions.list")->clearSelection();
    testsupport::renderPicture(&view, QStringLiteral("center-sessions-placeholder"));

    store.clock.advance(-86400);
    store.record(QStringLiteral("Afternoon slowdown"), busySamples(420));
    store.clock.advance(3600);
    store.record(QStringLiteral("Video call with screen sharing and a very long name"), busySamples(140), false);
    view.model().reload();
    view.model().waitForLoad();
    choose(QStringLiteral("Afternoon slowdown"));
    view.resize(1000, 960); // tall enough for the evidence panel
    testsupport::Pictures chosen = testsupport::renderPicture(&view, QStringLiteral("center-sessions-chosen"));
    EXPECT_NE(chosen.light.pixel(500, 400), chosen.dark.pixel(500, 400));
}

// One session after another in the timeline: the chart shows the last one
// only, pixel for pixel as a fresh chart does; a session of a few seconds
// fills the time axis.
TEST(SessionTimelineChart, ShowsOnlyTheChosenSessionAndAShortOneFillsTheAxis)
{
    const std::int64_t start = 1'765'800'000;
    const auto session = [start](std::initializer_list<double> cpu) {
        std::vector<SystemSnapshot> samples;
        int i = 0;
        for (const double value : cpu) {
            SystemSnapshot s;
            s.timestamp = start + 3 * i++;
            s.cpuUsage = value;
            s.memoryPressure = 100 - value;
            samples.push_back(s);
        }
        return samples;
    };
    const std::vector<std::vector<SystemSnapshot>> sessions {
        session({ 0, 100, 20, 80, 40, 60 }),
        session({ 100, 0, 80, 20, 60, 40 }),
        session({ 0, 50, 100, 50, 0, 100 }),
    };
    const auto shown = [](SessionTimelineChart& chart) {
        chart.resize(600, 220);
        chart.show();
        chart.chart()->resize(chart.size());
        QApplication::processEvents();
        return testsupport::plotAreaPicture(chart);
    };

    SessionTimelineChart changed;
    QImage first;
    for (const auto& samples : sessions) {
        changed.setSamples(samples);
        const QImage picture = shown(changed);
        if (first.isNull())
            first = picture;
    }
    SessionTimelineChart fresh;
    fresh.setSamples(sessions.back());
    const QImage expected = shown(fresh);
    const auto diff = testsupport::difference(shown(changed), expected);
    EXPECT_FALSE(diff.sizesDiffer);
    EXPECT_EQ(diff.pixels, 0) << "first at " << diff.first.x() << "," << diff.first.y();
    EXPECT_GT(testsupport::difference(first, expected).pixels, 100);

    // Fifteen seconds of samples span the whole axis.
    EXPECT_EQ(changed.dateAxis()->axis()->min(), start);
    EXPECT_EQ(changed.dateAxis()->axis()->max(), start + 15);
}

TEST(SessionTimelineChart, AShortSessionLabelsItsTimeAxis)
{
    // Recorded for 26 s, 5 s past a minute: no whole minute lies within it.
    const std::int64_t start = 1'765'800'005;
    for (const int seconds : { 26, 4, 0 }) {
        SCOPED_TRACE(seconds);
        std::vector<SystemSnapshot> samples;
        for (int t = 0; t <= seconds; t += 2) {
            SystemSnapshot s;
            s.timestamp = start + t;
            s.cpuUsage = 30 + t;
            s.memoryPressure = 40;
            samples.push_back(s);
        }
        SessionTimelineChart chart;
        chart.resize(600, 220);
        chart.show();
        chart.setSamples(samples);
        chart.chart()->resize(chart.size());
        QApplication::processEvents();
        testsupport::expectLabelledTimeAxis(*chart.dateAxis());
        if (seconds == 26)
            testsupport::renderPicture(&chart, QStringLiteral("sessions-timeline-26s"), QSize(600, 220));
    }
}

TEST_F(CorvantaSessionsViewTest, TheKeyboardArrivesInTheListOnTheChosenSessionAndShowsIt)
{
    const int64_t older = store.record(QStringLiteral("Older"), samplesOfCPU({ 10, 20 }));
    store.record(QStringLiteral("Newer"), samplesOfCPU({ 30 }));
    open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* list = child<QListWidget>(&view, "sessions.list");
    ASSERT_EQ(list->count(), 2);

    // The program chooses the older session, as a link from elsewhere does.
    view.model().select(older);
    view.model().waitForLoad();
    ASSERT_EQ(list->selectedItems().size(), 1);
    ASSERT_EQ(list->row(list->selectedItems().first()), 1);
    const QRect rowRect = list->visualItemRect(list->item(1));
    // On the left edge of the row, where the ring goes.
    const QPoint edge(rowRect.left() + 7, rowRect.center().y());
    const QColor unfocused = list->viewport()->grab().toImage().pixelColor(edge);

    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    // Readers find the keyboard on the chosen session, and the ring shows it.
    QAccessibleInterface* at = QAccessible::queryAccessibleInterface(list)->focusChild();
    ASSERT_TRUE(at);
    EXPECT_EQ(at->text(QAccessible::Name), list->item(1)->data(Qt::AccessibleTextRole).toString());
    EXPECT_TRUE(at->text(QAccessible::Name).startsWith(QStringLiteral("Older, ")));
    EXPECT_NE(list->viewport()->grab().toImage().pixelColor(edge), unfocused);
    // And it goes with the keyboard.
    child<QPushButton>(&view, "sessions.refreshButton")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(edge), unfocused);
}

// In the Center on a 1024 by 600 screen at twice the pixels to the point the
// section is a few hundred points wide: the list gives way and the detail
// scrolls, and neither lies over the other or past the view's edge, nor do
// the header's texts and button, with a session chosen or none.
TEST_F(CorvantaSessionsViewTest, TheListAndTheDetailNeverLieOverOneAnotherAtAnyWidth)
{
    store.record(QStringLiteral("Overnight build while corvanta-long-busy-worker ran"), busySamples(40));
    store.record(QStringLiteral("Quick check"), samplesOfCPU({ 5, 8, 6 }));
    open();
    choose(QStringLiteral("Quick check"));
    auto* split = child<QSplitter>(&view, "sessions.split");
    ASSERT_TRUE(split && split->count() == 2);
    auto* header = child<QWidget>(&view, "sessions.header");
    std::vector<const QWidget*> headerParts;
    for (const char* name : { "sessions.title", "sessions.subtitle", "sessions.count", "sessions.refreshButton" })
        headerParts.push_back(child<QWidget>(&view, name));
    // The Center's pane holds it at the size it has room for, below its own
    // least size where the screen is small.
    view.setMinimumSize(200, 200);
    for (const bool chosen : { true, false }) {
        if (!chosen)
            child<QListWidget>(&view, "sessions.list")->clearSelection();
        for (const int width : { 220, 250, 290, 340, 420, 520, 640, 800, 1000 }) {
            SCOPED_TRACE(testing::Message() << width << (chosen ? " chosen" : " none chosen"));
            view.resize(width, 600);
            QStringList clashes;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                clashes = testsupport::layoutClashes(&view, { split->widget(0), split->widget(1) });
                clashes << testsupport::layoutClashes(header, headerParts);
                return clashes.isEmpty();
            }, 2000)) << clashes.join(QStringLiteral("; ")).toStdString();
            // The list keeps room to show its rows.
            EXPECT_GE(split->widget(0)->width(), 120);
        }
    }
}
