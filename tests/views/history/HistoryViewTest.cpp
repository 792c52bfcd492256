#include "SeededHistory.h"
#include "support/AccessibleEventLog.h"
#include "support/DiskLimit.h"
#include "support/HandWrittenHistory.h"
#include "support/ChartPictures.h"
#include "support/LayoutClashes.h"
#include "support/TextCuts.h"
#include "support/TextInk.h"
#include "common/ProcessNameText.h"
#include "support/ViewPictures.h"
#include "support/WrappedTexts.h"
#include "platform/RunningSystem.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/HoverRule.h"
#include "views/charts/PointMarks.h"
#include "views/charts/SmoothSeries.h"
#include "views/history/ChartSection.h"
#include "views/history/HistoryChart.h"
#include "views/history/HistoryPresentation.h"
#include "views/history/HistorySectionHeader.h"
#include "views/history/SectionCollapse.h"
#include "views/history/HistoryView.h"
#include "views/history/SessionBanner.h"
#include "views/history/SessionRow.h"
#include "views/history/TrendCard.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"
#include "views/kit/SessionCsvExport.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "support/LongNames.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QVBoxLayout>
#include <QThreadPool>
#include <QToolButton>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace historyviewtest {

using historyseed::kNow;
using historytest::SeededHistory;
using testsupport::AccessibleEventLog;
using testsupport::heardOnArrival;
using testsupport::shownAnnouncements;

namespace {

// Answers every save question at once with a fixed path.
class AnsweringSaveDialog final : public SaveFileDialog {
public:
    void ask(QWidget*, const Request& request, std::function<void(const QString&)> done) override
    {
        asked = request;
        done(answer);
    }
    QString answer;
    Request asked;
};

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Where Tab enters the view, and what the keyboard has as its window comes:
// the first segment of the range picker.
QWidget* firstStop(QWidget* view)
{
    return child<QPushButton>(view, "first");
}

// The view as the active window, as readers are told of it.
void activate(QWidget* view)
{
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
}

const QString kNotEnough = QStringLiteral("Not enough historical data collected yet. Check back in a few minutes.");
const QString kNotKept
    = QStringLiteral("History is not being kept. The disk is full. Samples are kept again as soon as there is room.");

// y of a widget in the view's coordinates.
int topOf(QWidget* view, QWidget* widget)
{
    return widget->mapTo(view, QPoint(0, 0)).y();
}

} // namespace

class HistoryViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SeededHistory::shared(); }

    void open(TimeRange range = TimeRange::hour1)
    {
        view.resize(900, 1600);
        view.show();
        view.model().waitForLoad();
        if (range != TimeRange::hour1) {
            view.model().setSelectedRange(range);
            view.model().waitForLoad();
        }
    }

    SessionRow* row(const QString& name)
    {
        for (SessionRow* r : view.findChildren<SessionRow*>())
            if (r->session().name == name)
                return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }

    QWidget* page() { return view.findChild<QStackedWidget*>(QStringLiteral("history.content"))->currentWidget(); }

    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    AnsweringSaveDialog dialog;
    HistoryView view { HistoryView::Services { SeededHistory::shared().database(), nullptr, &dialog } };
};

// A trend's sentence wraps to as many lines as its card's width needs, at
// every width a row of cards can have, and none of it is cut; the card beside
// it, whose sentence is shorter, does not set the row's height.
TEST(TrendCardLayout, ASentenceIsShownWholeAtEveryWidth)
{
    using Trend = DatabaseManager::TrendResult;
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    column->addStretch(1);
    scroll.setWidget(content);
    const Trend trends[] = {
        { QStringLiteral("CPU"), 76, 49, Trend::TrendDirection::rising, Trend::TrendSeverity::high },
        { QStringLiteral("Memory Pressure"), 3, 33, Trend::TrendDirection::falling, Trend::TrendSeverity::normal },
    };
    QList<QLabel*> summaries;
    for (const Trend& trend : trends) {
        auto* card = new TrendCard(trend);
        row->addWidget(card);
        summaries << card->findChild<QLabel*>(QStringLiteral("trend.summary"));
    }
    scroll.show();
    for (int width = 260; width <= 1000; width += 20) {
        SCOPED_TRACE(width);
        scroll.resize(width, 600);
        for (QLabel* summary : summaries) {
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return summary->height() >= summary->heightForWidth(summary->width());
            }, 2000)) << summary->text().toStdString() << ": " << summary->height() << " < "
                      << summary->heightForWidth(summary->width());
        }
    }
}

TEST_F(HistoryViewTest, ShowsTheHeaderTrendsFourChartSectionsAndSessionsInOrder)
{
    open();
    EXPECT_EQ(page()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_EQ(child<QLabel>(&view, "history.title")->text(), QStringLiteral("History & Trends"));

    const char* const order[] = { "history.trendsCard", "history.cpuSection", "history.memorySection",
                                  "history.networkSection", "history.diskSection", "history.sessionsCard" };
    int previous = -1;
    for (const char* name : order) {
        QWidget* widget = child<QWidget>(&view, name);
        ASSERT_TRUE(widget);
        EXPECT_TRUE(widget->isVisibleTo(&view)) << name;
        EXPECT_GT(topOf(&view, widget), previous) << name;
        previous = topOf(&view, widget);
    }
    const QStringList titles { "CPU", "Estimated Memory Pressure", "Network", "Disk Space (Available)" };
    const QStringList icons { "cpu", "memorychip", "network", "internaldrive" };
    for (HoveredChartType type : HoveredChartTypes::allCases) {
        const auto i = static_cast<qsizetype>(type);
        EXPECT_EQ(view.chartSection(type)->title(), titles[i]);
        EXPECT_EQ(view.chartSection(type)->icon(), icons[i]);
        EXPECT_EQ(view.chart(type)->height(), ChartSection::kContentHeight);
    }
    EXPECT_FALSE(child<SessionBanner>(&view, "history.sessionBanner")->isVisibleTo(&view));

    // The hot quarter hour gives one card: CPU rising, high.
    const QList<TrendCard*> cards = view.findChildren<TrendCard*>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("trend.metric"))->text(), QStringLiteral("CPU"));
    EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("trend.summary"))->text(),
              cards[0]->trend().summary());
    EXPECT_EQ(cards[0]->findChild<HistorySymbol*>(QStringLiteral("trend.arrow"))->name(),
              QStringLiteral("arrow.up.right"));

    // Sessions newest first; the one still recording has a red dot and no export.
    auto* header = child<HistorySectionHeader>(&view, "history.sessionsHeader");
    EXPECT_EQ(header->trailingText(), QStringLiteral("3 sessions"));
    const QList<SessionRow*> rows = view.findChildren<SessionRow*>();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_LT(topOf(&view, row("Build")), topOf(&view, row("Empty")));
    EXPECT_LT(topOf(&view, row("Empty")), topOf(&view, row("Night run")));
    EXPECT_FALSE(row("Build")->exportButton());
    EXPECT_TRUE(row("Build")->findChild<QWidget*>(QStringLiteral("sessionRow.recordingDot")));
    ASSERT_TRUE(row("Night run")->exportButton());
    EXPECT_EQ(row("Night run")->exportButton()->toolTip(), QStringLiteral("Export CSV"));
    EXPECT_EQ(row("Night run")->findChild<QLabel*>(QStringLiteral("sessionRow.duration"))->text(),
              QStringLiteral("13m 20s"));
    EXPECT_EQ(row("Night run")->findChild<QLabel*>(QStringLiteral("sessionRow.samples"))->text(),
              QStringLiteral("400 samples"));
}

TEST_F(HistoryViewTest, ChartsPlotTheThinnedRowsAsMonotoneCurvesWithinTheirRanges)
{
    for (TimeRange range : { TimeRange::hour1, TimeRange::days30 }) {
        SCOPED_TRACE(TimeRanges::label(range).toStdString());
        open(range);
        const std::vector<SystemSnapshot>& plotted = view.model().plotted();
        ASSERT_EQ(plotted.size(), 240u);
        for (HoveredChartType type : HoveredChartTypes::allCases) {
            HistoryChart* chart = view.chart(type);
            ASSERT_EQ(chart->series().size(), type == HoveredChartType::network ? 2u : 1u);
            for (SmoothSeries* series : chart->series()) {
                // Every plotted row is a point of the curve; the curve adds points between them.
                EXPECT_EQ(series->points().size(), 240);
                const QList<QPointF> drawn = series->line()->points();
                EXPECT_GE(drawn.size(), 240);
                qsizetype next = 0;
                for (const QPointF& point : drawn)
                    if (next < 240 && point.x() == static_cast<double>(plotted[static_cast<size_t>(next)].timestamp))
                        ++next;
                EXPECT_EQ(next, 240);
                ASSERT_TRUE(series->area());
                EXPECT_TRUE(chart->chart()->series().contains(series->area()));
            }
        }
        // CPU and memory: 0 to 100, the curve never above 100 even between rows at 100.
        for (HoveredChartType type : { HoveredChartType::cpu, HoveredChartType::memory }) {
            EXPECT_EQ(view.chart(type)->valueAxis()->ticks().min, 0);
            EXPECT_EQ(view.chart(type)->valueAxis()->ticks().max, 100);
        }
        double cpuTop = 0;
        for (const QPointF& point : view.chart(HoveredChartType::cpu)->series()[0]->line()->points())
            cpuTop = std::max(cpuTop, point.y());
        EXPECT_LE(cpuTop, 100.0);
        EXPECT_EQ(cpuTop, 100.0);
        // Network and disk are fitted to their data, from zero.
        double download = 0;
        for (const SystemSnapshot& row : plotted)
            download = std::max(download, row.downloadSpeed);
        const AxisTicks& network = view.chart(HoveredChartType::network)->valueAxis()->ticks();
        EXPECT_EQ(network.min, 0);
        EXPECT_GE(network.max, download);
        EXPECT_LT(network.max, download * 2);
        const AxisTicks& disk = view.chart(HoveredChartType::disk)->valueAxis()->ticks();
        EXPECT_GE(disk.max, plotted.front().diskFree);
        EXPECT_EQ(view.chart(HoveredChartType::cpu)->dateAxis()->format(),
                  range == TimeRange::hour1 ? DateAxisFormat::HourMinute : DateAxisFormat::MonthDay);
    }
}

TEST_F(HistoryViewTest, HoverShowsTheRuleAndReadOutOnlyOnTheHoveredChart)
{
    open(TimeRange::hours24);
    const SystemSnapshot target = *view.model().snapshotAt(1234);
    struct Case {
        HoveredChartType type;
        QStringList lines;
    };
    const QString time = HistoryPresentation::hoverTimeLabel(target, view.model().dataSpanSeconds());
    const Case cases[] = {
        { HoveredChartType::cpu, { HistoryPresentation::truncatedPercentText(target.cpuUsage), time } },
        { HoveredChartType::memory,
          { QStringLiteral("Est. ") + HistoryPresentation::truncatedPercentText(target.memoryPressure),
            RunningSystem::name() + QStringLiteral(": ") + MemoryPressureLevels::label(target.memoryPressureState),
            time } },
        { HoveredChartType::network,
          { QStringLiteral("↓ ") + HistoryPresentation::rateText(target.downloadSpeed),
            QStringLiteral("↑ ") + HistoryPresentation::rateText(target.uploadSpeed), time } },
        { HoveredChartType::disk, { HistoryPresentation::freeSpaceText(target.diskFree), time } },
    };
    for (const Case& c : cases) {
        // A pointer 4 s past the row still snaps to it.
        view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(target.timestamp + 4), c.type);
        for (HoveredChartType other : HoveredChartTypes::allCases)
            EXPECT_EQ(view.chart(other)->hoverRule()->isShown(), other == c.type);
        HoverRule* rule = view.chart(c.type)->hoverRule();
        EXPECT_EQ(rule->x(), static_cast<double>(target.timestamp));
        QStringList shown;
        for (const ReadoutLine& line : rule->readout().lines)
            shown << line.text;
        EXPECT_EQ(shown, c.lines);
    }
    EXPECT_EQ(view.chart(HoveredChartType::network)->hoverRule()->readout().lines[0].dot, NamedColor::Cyan);
    view.model().hoverEnded(HoveredChartType::disk);
    for (HoveredChartType type : HoveredChartTypes::allCases)
        EXPECT_FALSE(view.chart(type)->hoverRule()->isShown());

    // A real pointer over the CPU chart's plot, then away.
    HistoryChart* cpu = view.chart(HoveredChartType::cpu);
    const QRectF plot = cpu->chart()->plotArea();
    QTest::mouseMove(cpu->viewport(), cpu->mapFromScene(plot.center()));
    EXPECT_EQ(view.model().hoveredChart(), HoveredChartType::cpu);
    EXPECT_TRUE(cpu->hoverRule()->isShown());
}

// Switching ranges back and forth, with each range painted and hovered on
// the way, leaves every chart showing the chosen range only: its plot area is,
// pixel for pixel, that of a view opened on that range.
TEST_F(HistoryViewTest, EveryChartShowsOnlyTheChosenRangeAfterSwitching)
{
    open(TimeRange::hours24);
    for (const TimeRange range : { TimeRange::days7, TimeRange::days30, TimeRange::hour1, TimeRange::hours24 }) {
        view.model().setSelectedRange(range);
        view.model().waitForLoad();
        for (HoveredChartType type : HoveredChartTypes::allCases) {
            testsupport::plotAreaPicture(*view.chart(type));
            view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(kNow - 600), type);
            testsupport::plotAreaPicture(*view.chart(type));
            view.model().hoverEnded(type);
        }
    }

    HistoryView fresh { HistoryView::Services { SeededHistory::shared().database(), nullptr, &dialog } };
    fresh.resize(view.size());
    fresh.show();
    fresh.model().waitForLoad();
    fresh.model().setSelectedRange(TimeRange::hours24);
    fresh.model().waitForLoad();
    for (HoveredChartType type : HoveredChartTypes::allCases) {
        SCOPED_TRACE(static_cast<int>(type));
        const QImage expected = testsupport::plotAreaPicture(*fresh.chart(type));
        ASSERT_FALSE(expected.isNull());
        const auto diff = testsupport::difference(testsupport::plotAreaPicture(*view.chart(type)), expected);
        EXPECT_FALSE(diff.sizesDiffer);
        EXPECT_EQ(diff.pixels, 0) << "first at " << diff.first.x() << "," << diff.first.y();
    }
}

TEST_F(HistoryViewTest, ASessionReplacesTheChartsUntilBackToLiveAndAnEmptyOneKeepsItsBanner)
{
    open();
    QTest::mouseClick(row("Night run"), Qt::LeftButton);
    view.model().waitForLoad();
    auto* banner = child<SessionBanner>(&view, "history.sessionBanner");
    EXPECT_TRUE(banner->isVisibleTo(&view));
    EXPECT_EQ(banner->titleText(), QStringLiteral("Viewing: \u2068Night run\u2069"));
    EXPECT_EQ(banner->detailText(), QStringLiteral("13m 20s • 400 samples"));
    EXPECT_LT(topOf(&view, banner), topOf(&view, view.chartSection(HoveredChartType::cpu)));
    EXPECT_EQ(view.model().rowCount(), 400u);

    // A session without samples: the empty text, with the banner above it.
    QTest::mouseClick(row("Empty"), Qt::LeftButton);
    view.model().waitForLoad();
    EXPECT_EQ(page()->objectName(), QStringLiteral("history.emptyState"));
    auto* emptyBanner = page()->findChild<SessionBanner*>();
    ASSERT_TRUE(emptyBanner);
    EXPECT_TRUE(emptyBanner->isVisibleTo(&view));
    EXPECT_EQ(emptyBanner->titleText(), QStringLiteral("Viewing: \u2068Empty\u2069"));
    auto* text = child<QLabel>(&view, "history.emptyText");
    EXPECT_EQ(text->text(), QStringLiteral("Not enough historical data collected yet.\nCheck back in a few minutes."));
    EXPECT_LT(topOf(&view, emptyBanner), topOf(&view, text));

    QTest::mouseClick(emptyBanner->backButton(), Qt::LeftButton);
    view.model().waitForLoad();
    EXPECT_FALSE(view.model().selectedSession());
    EXPECT_EQ(page()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_FALSE(banner->isVisibleTo(&view));
    EXPECT_EQ(view.model().rowCount(), 361u);
}

// A session without samples: its banner tells of itself as it comes, and the
// empty text below it is told after it; the first stop says both, in the
// screen's order. With charts the stop says its own name alone.
TEST_F(HistoryViewTest, TheEmptyTextOfASessionIsHeardAfterItsBanner)
{
    view.resize(900, 1600);
    activate(&view);
    view.model().waitForLoad();
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));

    AccessibleEventLog reader;
    QTest::mouseClick(row("Night run"), Qt::LeftButton);
    view.model().waitForLoad();
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));
    EXPECT_TRUE(shownAnnouncements(&view).isEmpty());

    QTest::mouseClick(row("Empty"), Qt::LeftButton);
    view.model().waitForLoad();
    ASSERT_EQ(page()->objectName(), QStringLiteral("history.emptyState"));
    EXPECT_EQ(heardOnArrival(firstStop(&view)),
              QStringLiteral("1h Viewing: Empty. 1m 40s • 0 samples. ") + kNotEnough);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotEnough });

    QTest::mouseClick(page()->findChild<SessionBanner*>()->backButton(), Qt::LeftButton);
    view.model().waitForLoad();
    EXPECT_EQ(page()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotEnough });
}

TEST_F(HistoryViewTest, RangePickerAndSectionHeadersDriveTheModel)
{
    open();
    auto* picker = child<QWidget>(&view, "history.rangePicker");
    EXPECT_EQ(picker->width(), 160);
    QList<QAbstractButton*> segments = picker->findChildren<QAbstractButton*>();
    ASSERT_EQ(segments.size(), 4);
    QStringList labels;
    for (QAbstractButton* segment : segments) {
        labels << segment->text();
        // Read as one choice of several, of the picker it belongs to.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(segment);
        EXPECT_EQ(read->role(), QAccessible::RadioButton);
        EXPECT_EQ(read->text(QAccessible::Name), segment->text());
        EXPECT_EQ(bool(read->state().checked), segment->isChecked());
        const auto labels = read->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), QStringLiteral("Time Range"));
    }
    EXPECT_EQ(labels, (QStringList { "1h", "24h", "7d", "30d" }));
    EXPECT_TRUE(segments[0]->isChecked());
    QTest::mouseClick(segments[2], Qt::LeftButton);
    EXPECT_EQ(view.model().selectedRange(), TimeRange::days7);
    view.model().waitForLoad();
    EXPECT_EQ(view.model().timestamps().front(), kNow - 604800);

    auto* trends = child<HistorySectionHeader>(&view, "history.trendsHeader");
    EXPECT_EQ(trends->trailingText(), QStringLiteral("last 15 min vs 1 hr baseline"));
    auto* row = child<QWidget>(&view, "history.trendsRow");
    const int fullHeight = row->height();
    QTest::mouseClick(trends, Qt::LeftButton);
    EXPECT_FALSE(view.model().showTrends());
    EXPECT_EQ(trends->chevronSymbol(), QStringLiteral("chevron.right"));
    EXPECT_TRUE(trends->trailingText().isEmpty());
    // The cards slide away over 0.15 s, then leave the card.
    SectionCollapse* collapse = view.trendsCollapse();
    ASSERT_TRUE(collapse->isRunning());
    EXPECT_EQ(collapse->duration(), 150);
    EXPECT_NEAR(collapse->easingCurve().valueForProgress(0.5), 0.5, 1e-3);
    EXPECT_LT(collapse->easingCurve().valueForProgress(0.1), 0.1);
    EXPECT_TRUE(row->isVisibleTo(&view));
    collapse->finish();
    EXPECT_FALSE(row->isVisibleTo(&view));
    // And come back to their full height; a click mid-way turns round.
    QTest::mouseClick(trends, Qt::LeftButton);
    QTest::mouseClick(trends, Qt::LeftButton);
    QTest::mouseClick(trends, Qt::LeftButton);
    ASSERT_TRUE(collapse->isRunning());
    EXPECT_TRUE(row->isVisibleTo(&view));
    EXPECT_LT(row->maximumHeight(), fullHeight);
    collapse->finish();
    EXPECT_TRUE(view.model().showTrends());
    EXPECT_EQ(row->maximumHeight(), QWIDGETSIZE_MAX);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->height(), fullHeight);

    auto* sessions = child<HistorySectionHeader>(&view, "history.sessionsHeader");
    QTest::mouseClick(sessions, Qt::LeftButton);
    view.sessionsCollapse()->finish();
    EXPECT_FALSE(child<QWidget>(&view, "history.sessionsList")->isVisibleTo(&view));
    EXPECT_EQ(sessions->trailingText(), QStringLiteral("3 sessions"));
    EXPECT_TRUE(child<QWidget>(&view, "history.trendsCard")->isVisibleTo(&view));
}

TEST_F(HistoryViewTest, SectionHeadersTellReadersWhetherTheirSectionIsShown)
{
    open();
    for (const char* name : { "history.trendsHeader", "history.sessionsHeader" }) {
        SCOPED_TRACE(name);
        auto* header = child<HistorySectionHeader>(&view, name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(header);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_TRUE(iface->state().expandable);
        EXPECT_TRUE(iface->state().expanded);
        // Its caption is still read beside it.
        EXPECT_GT(iface->childCount(), 0);
        QTest::mouseClick(header, Qt::LeftButton);
        EXPECT_FALSE(iface->state().expanded);
        // Pressed by a reader, it opens its section again.
        ASSERT_TRUE(iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(iface->state().expanded);
        EXPECT_TRUE(header->isExpanded());
    }
}

TEST_F(HistoryViewTest, ExportWritesTheSessionCsvAndAFailedWriteSaysSoInTheWindow)
{
    open();
    QTemporaryDir folder;
    dialog.answer = folder.filePath(QStringLiteral("night.csv"));
    QTest::mouseClick(row("Night run")->exportButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.asked.title, QStringLiteral("Export Session CSV"));
    EXPECT_EQ(dialog.asked.suggestedName, QStringLiteral("Night run.csv"));
    QFile written(dialog.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              SeededHistory::shared().database().exportSessionCSV(SeededHistory::shared().nightRunId));
    EXPECT_TRUE(view.exportMessage().isEmpty());
    // Exporting does not choose the session.
    EXPECT_FALSE(view.model().selectedSession());

    dialog.answer = folder.filePath(QStringLiteral("missing/folder/night.csv"));
    QTest::mouseClick(row("Empty")->exportButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(dialog.answer));
    EXPECT_FALSE(view.exportMessage().isEmpty());
    EXPECT_TRUE(child<QLabel>(&view, "history.exportMessage")->isVisibleTo(&view));

    // Cancelling writes nothing and clears the message.
    dialog.answer.clear();
    QTest::mouseClick(row("Night run")->exportButton(), Qt::LeftButton);
    EXPECT_TRUE(view.exportMessage().isEmpty());
}

TEST(HistoryViewEmpty, AStoreWithoutHistoryShowsTheEmptyTextAlone)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    HistoryView view(HistoryView::Services { database });
    view.resize(800, 650);
    view.show();
    view.model().waitForLoad();
    auto* pages = view.findChild<QStackedWidget*>(QStringLiteral("history.content"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.emptyState"));
    EXPECT_FALSE(view.findChild<SessionBanner*>(QStringLiteral("history.sessionBanner"))->isVisibleTo(&view));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("history.emptyText"))->isVisibleTo(&view));
}

// As the Center's section: the view comes while the keyboard stays in the
// sidebar, and readers are told its empty text at once, each time it comes.
TEST(HistoryViewEmpty, TheEmptyTextIsToldAsTheViewComesWhileTheKeyboardIsElsewhere)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    QWidget window;
    window.resize(1000, 700);
    auto* row = new QHBoxLayout(&window);
    auto* sidebar = new QPushButton(QStringLiteral("Overview"));
    row->addWidget(sidebar);
    auto* sections = new QStackedWidget;
    row->addWidget(sections, 1);
    auto* overview = new QLabel(QStringLiteral("Overview"));
    sections->addWidget(overview);
    auto* view = new HistoryView(HistoryView::Services { database });
    sections->addWidget(view);
    activate(&window);
    sidebar->setFocus();

    AccessibleEventLog reader;
    for (int arrival = 1; arrival <= 2; ++arrival) {
        SCOPED_TRACE(arrival);
        sections->setCurrentWidget(view);
        view->model().waitForLoad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownAnnouncements(&window).size() == arrival; }, 5000))
            << shownAnnouncements(&window).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shownAnnouncements(&window).last(), kNotEnough);
        EXPECT_EQ(heardOnArrival(firstStop(view)), QStringLiteral("1h ") + kNotEnough);
        sections->setCurrentWidget(overview);
    }
    EXPECT_EQ(QApplication::focusWidget(), sidebar);
}

// A store that cannot make its tables (a full disk at the first start) keeps
// no history: the empty state says so and why, rather than asking to come
// back later, until a write has made them and the next load comes.
TEST(HistoryViewEmpty, AStoreThatKeepsNoHistorySaysSoAndWhyUntilItKeepsItAgain)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    testsupport::DiskLimit disk;
    const auto store = disk.openFull(folder.filePath(QStringLiteral("history.sqlite")));
    DatabaseManager& database = *store;
    HistoryView view(HistoryView::Services { database });
    view.resize(800, 650);
    view.show();
    view.model().waitForLoad();
    auto* pages = view.findChild<QStackedWidget*>(QStringLiteral("history.content"));
    auto* text = view.findChild<QLabel*>(QStringLiteral("history.emptyText"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.emptyState"));
    EXPECT_TRUE(text->isVisibleTo(&view));
    EXPECT_EQ(text->text(), QStringLiteral("History is not being kept.\n"
                                           "The disk is full. Samples are kept again as soon as there is room."));
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h ") + kNotKept);

    // Room again: the sampling's next row (older than the hour on view) makes
    // the tables, and the view follows while it is open.
    activate(&view);
    AccessibleEventLog reader;
    // Readers have presented the window, with the keyboard on the first stop.
    testsupport::letReadersPresent(PageMessage::kWindowPresentingMs);
    disk.makeRoom();
    database.insertSnapshot(10, 20, 1e9, 0, 0, 20, MemoryPressureLevel::normal, QStringLiteral("Nominal"), {}, {},
                            {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(kNow - 7200, Qt::UTC));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.emptyState"));
    EXPECT_EQ(text->text(), QStringLiteral("Not enough historical data collected yet.\nCheck back in a few minutes."));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotEnough });
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h ") + kNotEnough);
}

// A disk that fills while the view shows charts: they stay, with a notice
// above them that history is not being kept and why, told to readers as it
// comes and said with the first stop; once a row is kept again the notice
// goes and the charts take the new row, without the view being opened anew.
TEST(HistoryViewFullDisk, ChartsStayWithANoticeUntilThereIsRoomAgain)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    testsupport::DiskLimit disk;
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")), disk.setUp(1'000'000));
    const auto insert = [&database](int64_t at) {
        database.insertSnapshot(30, 40, 5e10, 1000, 2000, 40, MemoryPressureLevel::normal, QStringLiteral("Nominal"),
                                {}, {}, {}, 0, {}, 0, QDateTime::fromSecsSinceEpoch(at, Qt::UTC));
    };
    for (int64_t at = kNow - 1800; at < kNow - 1200; at += 10)
        insert(at);
    HistoryView view(HistoryView::Services { database });
    view.resize(800, 650);
    activate(&view);
    view.model().waitForLoad();
    auto* pages = view.findChild<QStackedWidget*>(QStringLiteral("history.content"));
    auto* notice = child<QWidget>(&view, "history.keepingNotice");
    auto* noticeText = child<QLabel>(&view, "history.keepingText");
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));

    AccessibleEventLog reader;
    testsupport::letReadersPresent(PageMessage::kWindowPresentingMs);
    disk.fill();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int64_t at = kNow - 1200; database.historyKeeping().isKept() && at < kNow; at += 10)
        insert(at);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(database.historyKeeping().obstacle, HistoryKeeping::Obstacle::diskFull);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->isVisible(); }, 5000));
    const size_t rowsWhileFull = view.model().rowCount();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_EQ(noticeText->text(), QStringLiteral("History is not being kept.\n"
                                                 "The disk is full. Samples are kept again as soon as there is room."));
    EXPECT_LT(topOf(&view, notice), topOf(&view, view.chartSection(HoveredChartType::cpu)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotKept });
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h ") + kNotKept);

    // The notice wraps in the room it has, and none of it is cut.
    for (const int width : { 800, 500, 360 }) {
        SCOPED_TRACE(width);
        view.resize(width, 650);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return view.width() == width && noticeText->height() >= noticeText->heightForWidth(noticeText->width());
        }, 2000)) << "text " << noticeText->width() << " wide, " << noticeText->height() << " high";
    }
    view.resize(800, 650);

    disk.makeRoom();
    insert(kNow - 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 5000));
    EXPECT_EQ(view.model().rowCount(), rowsWhileFull + 1);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotKept });
}

TEST(HistoryViewImpossibleRows, FiguresThatCannotBeRealAreGapsNotScale)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    // Ten minutes at 10 s of real traffic around 200 KB/s, and four rows that
    // a misread counter or a damaged file left in between.
    const double inf = std::numeric_limits<double>::infinity();
    const std::map<int, std::array<double, 4>> impossible { // cpu, pressure, download, free
        { 20, { inf, -inf, 1e300, -1 } },
        { 21, { 1e300, 101, inf, inf } },
        { 40, { -5, 1e300, -5e6, 1e300 } },
    };
    for (int i = 0; i < 60; ++i) {
        std::array<double, 4> v { 20.0 + i % 7, 40, 200'000.0 + 1000 * i, 5e10 };
        if (const auto found = impossible.find(i); found != impossible.end())
            v = found->second;
        database.insertSnapshot(v[0], v[1], v[3], 1000, v[2], v[1], MemoryPressureLevel::normal,
                                QStringLiteral("Nominal"), std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, 0,
                                QDateTime::fromSecsSinceEpoch(kNow - 600 + 10 * i, Qt::UTC));
    }
    HistoryView view(HistoryView::Services { database });
    view.resize(900, 1600);
    view.show();
    view.model().waitForLoad();
    ASSERT_EQ(view.model().plotted().size(), 60u);

    for (HoveredChartType type : HoveredChartTypes::allCases) {
        SCOPED_TRACE(static_cast<int>(type));
        SmoothSeries* series = view.chart(type)->series()[0];
        // The line breaks at the impossible rows: before row 20, between 22
        // and 39, after 40.
        const QList<QLineSeries*> pieces = series->lines();
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_EQ(series->points().size(), 60 - 3);
        EXPECT_EQ(pieces[0]->points().back().x(), static_cast<double>(kNow - 600 + 10 * 19));
        EXPECT_EQ(pieces[1]->points().front().x(), static_cast<double>(kNow - 600 + 10 * 22));
        EXPECT_EQ(pieces[2]->points().front().x(), static_cast<double>(kNow - 600 + 10 * 41));
        for (QLineSeries* piece : pieces) {
            EXPECT_TRUE(view.chart(type)->chart()->series().contains(piece));
            for (const QPointF& p : piece->points())
                EXPECT_TRUE(std::isfinite(p.y()) && p.y() >= 0 && p.y() < 1e11) << p.y();
        }
    }
    // The scale fits the real traffic: labelled rates, up to its peak.
    const AxisTicks& network = view.chart(HoveredChartType::network)->valueAxis()->ticks();
    EXPECT_GE(network.max, 259'000);
    EXPECT_LT(network.max, 600'000);
    for (const QString& label : view.chart(HoveredChartType::network)->valueAxis()->axis()->categoriesLabels())
        EXPECT_NE(label, QStringLiteral("—"));

    // The read-out of an impossible row says so.
    view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(kNow - 600 + 10 * 20), HoveredChartType::cpu);
    ASSERT_TRUE(view.chart(HoveredChartType::cpu)->hoverRule()->isShown());
    const auto readout = view.model().hoveredSnapshot(HoveredChartType::cpu);
    ASSERT_TRUE(readout);
    EXPECT_EQ(HistoryPresentation::readoutLines(HoveredChartType::cpu, *readout, 600, QString())[0].text,
              QStringLiteral("—"));
}

TEST(HistoryViewShortSpan, TheFirstMinutesOfHistoryLabelEveryTimeAxis)
{
    // A fresh machine after two minutes: twelve rows, the first five seconds
    // past a minute, so that only one whole minute lies between them; then
    // the first row alone.
    ASSERT_EQ((kNow - 135) % 60, 5);
    for (const int rows : { 12, 3, 1 }) {
        SCOPED_TRACE(rows);
        QTemporaryDir folder;
        testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
        DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
        for (int i = 0; i < rows; ++i)
            database.insertSnapshot(30 + i % 3, 40, 5e10, 1000, 200'000, 40, MemoryPressureLevel::normal,
                                    QStringLiteral("Nominal"), std::nullopt, std::nullopt, std::nullopt, 0,
                                    std::nullopt, 0, QDateTime::fromSecsSinceEpoch(kNow - 135 + 10 * i, Qt::UTC));
        HistoryView view(HistoryView::Services { database });
        view.resize(900, 1600);
        view.show();
        view.model().waitForLoad();
        ASSERT_EQ(view.model().plotted().size(), static_cast<std::size_t>(rows));
        for (HoveredChartType type : HoveredChartTypes::allCases) {
            SCOPED_TRACE(static_cast<int>(type));
            HistoryChart* chart = view.chart(type);
            testsupport::expectLabelledTimeAxis(*chart->dateAxis());
        }
        if (rows == 12)
            testsupport::renderPicture(&view, QStringLiteral("history-first-two-minutes"), QSize(900, 1600));
    }
}

// Rows whose figures are missing (stored as NULL, as SQLite keeps a NaN) and
// sessions written under a wrong clock.
TEST(HistoryViewWrongClock, MissingFiguresAreGapsAndSessionsKeepTheirOrderAndLength)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    const double missing = std::nan("");
    for (int i = 0; i < 30; ++i) {
        const double v = i == 12 ? missing : 30.0 + i % 5;
        database.insertSnapshot(v, v, i == 12 ? missing : 5e10, v, i == 12 ? missing : 1000.0, v,
                                MemoryPressureLevel::normal, QStringLiteral("Nominal"), std::nullopt, std::nullopt,
                                std::nullopt, 0, std::nullopt, 0,
                                QDateTime::fromSecsSinceEpoch(kNow - 300 + 10 * i, Qt::UTC));
    }
    constexpr int64_t kDecade = 3652 * 86400;
    {
        historyseed::Connection raw(database.databasePath());
        const QString sql = QStringLiteral(
            "INSERT INTO sessions (id, name, started_at, ended_at) VALUES "
            "(1, 'Crashed', %1, %2), (2, 'Backwards', %3, %4), (3, 'Dated ahead', %5, %6);"
            "INSERT INTO session_samples (session_id, timestamp, cpu_usage, memory_pressure, disk_free, "
            "upload_speed, download_speed) VALUES "
            "(1, %1, 10, 10, 5e10, 1, 1), (1, %7, NULL, NULL, NULL, NULL, NULL), (1, %8, 20, 20, 5e10, 1, 1), "
            "(1, %2, 30, 30, 5e10, 1, 1), (1, %9, 40, 40, 5e10, 1, 1), (2, %3, 5, 5, 5e10, 1, 1);")
            .arg(kNow - 600).arg(kNow - 300).arg(kNow - 900).arg(kNow - 4500).arg(kNow + kDecade)
            .arg(kNow + kDecade + 60).arg(kNow - 500).arg(kNow - 400).arg(kNow + kDecade);
        raw.exec(sql.toUtf8().constData());
    }
    HistoryView view(HistoryView::Services { database });
    view.resize(900, 1600);
    view.show();
    view.model().waitForLoad();

    // The live charts break at the missing row instead of dropping to 0.
    ASSERT_EQ(view.model().plotted().size(), 30u);
    for (HoveredChartType type : HoveredChartTypes::allCases) {
        SCOPED_TRACE(static_cast<int>(type));
        SmoothSeries* series = view.chart(type)->series()[0];
        EXPECT_EQ(series->lines().size(), 2);
        EXPECT_EQ(series->points().size(), 29);
        for (const QPointF& p : series->points())
            EXPECT_GT(p.y(), 0);
    }
    EXPECT_EQ(HistoryPresentation::chartAccessibleSummary(HoveredChartType::cpu, view.model().plotted()),
              QStringLiteral("Latest 34%, average 32%, peak 34%"));

    // Sessions that started up to now first; no length below zero.
    QStringList names;
    for (const RecordingSession& session : view.model().sessions())
        names << session.name;
    ASSERT_EQ(names, (QStringList { "Crashed", "Backwards", "Dated ahead" }));
    const RecordingSession backwards = view.model().sessions()[1];
    EXPECT_EQ(HistoryPresentation::bannerDetail(backwards), QStringLiteral("0s • 1 sample"));
    EXPECT_TRUE(HistoryPresentation::sessionRowAccessibleText(backwards, QLocale::c()).contains(QStringLiteral(", 0s, ")));

    // A session's charts leave the sample stamped ten years ahead off their
    // time axis, and its missing figures are a gap.
    view.model().selectSession(view.model().sessions()[0]);
    view.model().waitForLoad();
    EXPECT_EQ(view.model().rowCount(), 4u);
    for (HoveredChartType type : HoveredChartTypes::allCases) {
        SCOPED_TRACE(static_cast<int>(type));
        SmoothSeries* series = view.chart(type)->series()[0];
        EXPECT_EQ(series->lines().size(), 2);
        EXPECT_EQ(series->points().size(), 3);
        const std::vector<std::int64_t>& ticks = view.chart(type)->dateAxis()->tickTimes();
        ASSERT_FALSE(ticks.empty());
        EXPECT_LE(ticks.back(), kNow);
    }
}

// A history written by another hand, opened as at a start: a session whose
// start is text is listed nowhere, none has the red dot of the recording,
// a crashed session counts the samples its charts draw, and text figures
// are gaps.
TEST(HistoryViewWrongKind, TextReadsAsMissingInSessionRowsTheBannerAndCharts)
{
    testsupport::HandWrittenStore store(kNow);
    for (int i = 0; i < 30; ++i) // live history, under which the sessions are listed
        store.database.insertSnapshot(30, 30, 5e10, 1000, 1000, 30, MemoryPressureLevel::normal,
                                      QStringLiteral("Nominal"), std::nullopt, std::nullopt, std::nullopt, 0,
                                      std::nullopt, 0, QDateTime::fromSecsSinceEpoch(kNow - 300 + 10 * i, Qt::UTC));
    HistoryView view(HistoryView::Services { store.database });
    view.resize(900, 1600);
    view.show();
    view.model().waitForLoad();

    QStringList names;
    for (const RecordingSession& session : view.model().sessions())
        names << session.name;
    ASSERT_EQ(names, (QStringList { "Crashed", "Soon end" }));
    const QList<SessionRow*> rows = view.findChildren<SessionRow*>();
    ASSERT_EQ(rows.size(), 2);
    for (SessionRow* row : rows) {
        EXPECT_FALSE(row->findChild<QWidget*>(QStringLiteral("sessionRow.recordingDot"))) << row->session().name.toStdString();
        EXPECT_TRUE(row->findChild<QWidget*>(QStringLiteral("sessionRow.exportButton"))) << row->session().name.toStdString();
    }
    const RecordingSession crashed = view.model().sessions()[0];
    EXPECT_EQ(HistoryPresentation::bannerDetail(crashed), QStringLiteral("9m 55s • 120 samples"));
    view.model().selectSession(crashed);
    view.model().waitForLoad();
    EXPECT_EQ(view.model().rowCount(), 120u);

    view.model().selectSession(view.model().sessions()[1]);
    view.model().waitForLoad();
    EXPECT_EQ(view.model().rowCount(), 3u);
    SmoothSeries* cpu = view.chart(HoveredChartType::cpu)->series()[0];
    EXPECT_EQ(cpu->points().size(), 2);
    EXPECT_EQ(cpu->lines().size(), 2);
    // Each of the two figures lies beside the gap, with no line to draw: a dot.
    ASSERT_EQ(cpu->lonePoints().points().size(), 2u);
    EXPECT_EQ(cpu->lonePoints().points()[0].y, 10);
    EXPECT_EQ(cpu->lonePoints().points()[1].y, 30);
    for (const QRectF& dot : cpu->lonePoints().markerRects())
        EXPECT_FALSE(dot.isEmpty());
    // The pointer over a dot reads its figure.
    view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(kNow - 3582, Qt::UTC), HoveredChartType::cpu);
    HoverRule* hover = view.chart(HoveredChartType::cpu)->hoverRule();
    ASSERT_TRUE(hover->isShown());
    EXPECT_EQ(hover->x(), static_cast<double>(kNow - 3580));
    ASSERT_FALSE(hover->readout().lines.isEmpty());
    EXPECT_EQ(hover->readout().lines[0].text, QStringLiteral("30%"));
    EXPECT_EQ(HistoryPresentation::chartAccessibleSummary(HoveredChartType::cpu, view.model().plotted()),
              QStringLiteral("Latest 30%, average 20%, peak 30%"));
}

TEST(HistoryViewEmpty, ShowsTheLoadingLookNotTheEmptyTextUntilTheStoreHasAnswered)
{
    QTemporaryDir folder;
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(folder.filePath(QStringLiteral("history.sqlite")));
    // One thread, held until released: the view's load waits behind it.
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); });
    HistoryView view(HistoryView::Services { database, &pool });
    view.resize(800, 650);
    AccessibleEventLog reader;
    activate(&view);
    // The window gives the keyboard to the first stop.
    EXPECT_EQ(QApplication::focusWidget(), firstStop(&view));
    auto* pages = view.findChild<QStackedWidget*>(QStringLiteral("history.content"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.loading"));
    auto* dots = pages->currentWidget()->findChild<LoaderDots*>();
    ASSERT_TRUE(dots);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("history.emptyText"))->isVisible());
    // Readers hear the loading look for what it is, and no text yet.
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h"));

    // The store answers once readers have presented the window.
    testsupport::letReadersPresent(PageMessage::kWindowPresentingMs);
    held.release();
    view.model().waitForLoad();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("history.emptyState"));
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("history.emptyText"))->isVisible());
    // The empty text comes while the keyboard is on the stop, which readers
    // have presented: told, and said there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(shownAnnouncements(&view), QStringList { kNotEnough });
    EXPECT_EQ(heardOnArrival(firstStop(&view)), QStringLiteral("1h ") + kNotEnough);
}

TEST(HistoryChartReading, NamesSayWhatAndOverWhichRows)
{
    using HistoryPresentation::chartAccessibleName;
    const struct {
        HoveredChartType chart;
        TimeRange range;
        std::optional<QString> session;
        const char* name;
    } cases[] = {
        { HoveredChartType::cpu, TimeRange::hours24, std::nullopt, "CPU, last 24 hours" },
        { HoveredChartType::memory, TimeRange::hour1, std::nullopt, "Estimated memory pressure, last hour" },
        { HoveredChartType::network, TimeRange::days7, std::nullopt, "Network, last 7 days" },
        { HoveredChartType::disk, TimeRange::days30, std::nullopt, "Available disk space, last 30 days" },
        // A session on view names the session, whatever the range.
        { HoveredChartType::cpu, TimeRange::days7, QStringLiteral("Build"), "CPU, session Build" },
    };
    for (const auto& c : cases) {
        const QString name = chartAccessibleName(c.chart, c.range, c.session);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.name;
        // The chart role is spoken after the name; the name must not say it again.
        EXPECT_FALSE(name.contains(QStringLiteral("chart"), Qt::CaseInsensitive)) << c.name;
    }
}

TEST(HistoryChartReading, SummariesGiveTheLatestAverageAndPeakOfTheFiguresThatCanBeReal)
{
    using HistoryPresentation::chartAccessibleSummary;
    const auto row = [](double cpu, double pressure, double down, double up, double free) {
        SystemSnapshot s;
        s.cpuUsage = cpu;
        s.memoryPressure = pressure;
        s.downloadSpeed = down;
        s.uploadSpeed = up;
        s.diskFree = free;
        return s;
    };
    const double nan = std::nan("");
    // Oldest first: the latest is the last finite value, not the largest.
    const std::vector<SystemSnapshot> rows {
        row(10, 40, 1024, 0, 120e9),
        row(90, 60, 3072, 2048, 118e9),
        row(nan, nan, nan, nan, nan),
        row(1e300, -5, -1024, HUGE_VAL, -1), // none of them can be real
        row(20, 50, 2048, 1024, 119e9),
    };
    const struct {
        HoveredChartType chart;
        std::vector<SystemSnapshot> rows;
        const char* summary;
    } cases[] = {
        { HoveredChartType::cpu, rows, "Latest 20%, average 40%, peak 90%" },
        { HoveredChartType::memory, rows, "Latest 50%, average 50%, peak 60%" },
        { HoveredChartType::network, rows,
          "Download latest 2 KB/s, average 2 KB/s, peak 3 KB/s; upload latest 1 KB/s, average 1 KB/s, peak 2 KB/s" },
        // Free space matters when it runs low: its lowest, not its peak.
        { HoveredChartType::disk, rows, "Latest 119 GB, average 119 GB, lowest 118 GB" },
        { HoveredChartType::cpu, { row(nan, nan, nan, nan, nan) }, "No data" },
        { HoveredChartType::network, {}, "No data" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartAccessibleSummary(c.chart, c.rows), QString::fromUtf8(c.summary)) << c.summary;
}

TEST_F(HistoryViewTest, EachChartIsATabStopReadAsAChartWithItsSummary)
{
    open(TimeRange::hours24);
    for (HoveredChartType type : HoveredChartTypes::allCases) {
        HistoryChart* chart = view.chart(type);
        SCOPED_TRACE(chart->objectName().toStdString());
        EXPECT_TRUE(chart->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chart);
        ASSERT_TRUE(iface);
        EXPECT_EQ(iface->role(), QAccessible::Chart);
        EXPECT_EQ(iface->text(QAccessible::Name),
                  HistoryPresentation::chartAccessibleName(type, TimeRange::hours24, std::nullopt));
        EXPECT_EQ(iface->text(QAccessible::Description),
                  HistoryPresentation::chartAccessibleSummary(type, view.model().plotted()));
        EXPECT_NE(iface->text(QAccessible::Description), QStringLiteral("No data"));
        // Its plot is not read as parts of its own.
        EXPECT_EQ(iface->childCount(), 0);
    }
    // Another range renames them.
    view.model().setSelectedRange(TimeRange::days7);
    view.model().waitForLoad();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.chart(HoveredChartType::cpu))->text(QAccessible::Name),
              QStringLiteral("CPU, last 7 days"));
}

// A session's name is outside text: its row and the banner show it
// literally, on one line, set off and in the interface's direction.
TEST(HistorySessionNames, AreShownOnOneLineSetOffAndLeftAligned)
{
    for (const QString& name : { QStringLiteral("\u202Etxt.live\n2enil\tfinal"),
                                QStringLiteral("\u0645\u0631\u062D\u0628\u0627 abc"), QStringLiteral("Plain run") }) {
        SCOPED_TRACE(name.toStdString());
        RecordingSession session;
        session.id = 1;
        session.name = name;
        session.startedAt = QDateTime::fromSecsSinceEpoch(kNow - 600, Qt::UTC);
        session.endedAt = QDateTime::fromSecsSinceEpoch(kNow - 60, Qt::UTC);
        session.sampleCount = 3;
        SessionRow row(session);
        row.resize(600, row.sizeHint().height());
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        auto* label = child<QLabel>(&row, "sessionRow.name");
        ASSERT_TRUE(label);
        for (const QChar c : { QChar(u'\n'), QChar(u'\t'), QChar(0x202E) })
            EXPECT_FALSE(label->text().contains(c)) << label->text().toStdString();
        EXPECT_EQ(ProcessNameText::forReaders(label->text()), ProcessNameText::oneLine(name));
        EXPECT_LT(label->heightForWidth(label->width()), 2 * label->fontMetrics().lineSpacing()); // one line
        const auto ink = testsupport::inkColumns(label);
        EXPECT_GE(ink.first, 0);
        EXPECT_LE(ink.first, 4) << "ink from " << ink.first << " to " << ink.second << " of " << label->width();
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(&row)->text(QAccessible::Name).startsWith(
            ProcessNameText::oneLine(name) + QStringLiteral(", ")));

        SessionBanner banner;
        banner.setSession(session);
        EXPECT_EQ(ProcessNameText::forReaders(banner.titleText()), QStringLiteral("Viewing: ") + ProcessNameText::oneLine(name));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&banner)->text(QAccessible::Name),
                  QStringLiteral("Viewing: ") + ProcessNameText::oneLine(name));
        EXPECT_FALSE(banner.titleText().contains(QChar(0x202E)));
    }
}

TEST_F(HistoryViewTest, ASessionRowIsReadWithItsFiguresAndChoosingItKeepsTheKeyboardOnIt)
{
    open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    SessionRow* night = row(QStringLiteral("Night run"));
    ASSERT_TRUE(night);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(night);
    EXPECT_EQ(read->role(), QAccessible::Button);
    EXPECT_EQ(read->text(QAccessible::Name),
              QStringLiteral("Night run, ") + HistoryPresentation::sessionStartText(night->session())
                  + QStringLiteral(", 13m 20s, 400 samples"));
    // A row being recorded says so.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(row(QStringLiteral("Build")))
                    ->text(QAccessible::Name)
                    .startsWith(QStringLiteral("Build, Recording, ")));
    // Its export button is a control of its own.
    ASSERT_TRUE(night->exportButton());
    QAccessibleInterface* exportButton = QAccessible::queryAccessibleInterface(night->exportButton());
    EXPECT_EQ(exportButton->parent()->object(), night);
    // It names the session it exports, as no other row's button does.
    EXPECT_EQ(exportButton->text(QAccessible::Name), QStringLiteral("Export CSV, Night run"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row(QStringLiteral("Empty"))->exportButton())->text(QAccessible::Name),
              QStringLiteral("Export CSV, Empty"));

    // Return chooses it; the banner shows it and the keyboard stays on it.
    night->setFocus(Qt::TabFocusReason);
    QTest::keyClick(night, Qt::Key_Return);
    view.model().waitForLoad();
    auto* banner = child<SessionBanner>(&view, "history.sessionBanner");
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->titleText(), QStringLiteral("Viewing: \u2068Night run\u2069"));
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("Night run")));
    // The banner is a notice named by its title, which readers then leave
    // out of the texts that follow: said once, the line under it after it.
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(banner);
    EXPECT_EQ(notice->role(), QAccessible::Notification);
    EXPECT_EQ(notice->text(QAccessible::Name), QStringLiteral("Viewing: Night run"));
    QStringList texts;
    for (int i = 0; i < notice->childCount(); ++i)
        if (notice->child(i)->role() == QAccessible::StaticText)
            texts << notice->child(i)->text(QAccessible::Name);
    EXPECT_EQ(texts, (QStringList { QStringLiteral("Viewing: Night run"), banner->detailText() }));

    // Keypad Enter chooses a session without samples: the keyboard goes to
    // the way back above the empty text, and comes back to its row.
    SessionRow* empty = row(QStringLiteral("Empty"));
    empty->setFocus(Qt::TabFocusReason);
    QTest::keyClick(empty, Qt::Key_Enter, Qt::KeypadModifier);
    view.model().waitForLoad();
    ASSERT_EQ(page()->objectName(), QStringLiteral("history.emptyState"));
    auto* emptyBanner = page()->findChild<SessionBanner*>();
    ASSERT_TRUE(emptyBanner);
    EXPECT_EQ(QApplication::focusWidget(), emptyBanner->backButton());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(emptyBanner)->text(QAccessible::Name), QStringLiteral("Viewing: Empty"));
    QTest::keyClick(emptyBanner->backButton(), Qt::Key_Space);
    view.model().waitForLoad();
    EXPECT_EQ(page()->objectName(), QStringLiteral("history.scroll"));
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("Empty")));
}

TEST_F(HistoryViewTest, ASessionRowChosenFromTheKeyboardLiesWholeInView)
{
    // A short window: the sessions lie far below the charts.
    view.resize(800, 460);
    view.show();
    view.model().waitForLoad();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* scroll = child<QScrollArea>(&view, "history.scroll");
    ASSERT_TRUE(scroll);
    QWidget* viewport = scroll->viewport();
    const auto wholeInView = [viewport](QWidget* widget) {
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    };

    // Tab down to the first session row: it arrives at the bottom of the
    // view, the last row there.
    SessionRow* chosen = nullptr;
    for (int i = 0; i < 40 && !chosen; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        chosen = qobject_cast<SessionRow*>(QApplication::focusWidget());
    }
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(wholeInView(chosen));
    const QString name = chosen->session().name;
    // Space chooses it: the banner above the charts moves everything down,
    // and the row is brought back whole into view.
    QTest::keyClick(chosen, Qt::Key_Space);
    view.model().waitForLoad();
    ASSERT_TRUE(view.model().selectedSession());
    EXPECT_EQ(view.model().selectedSession()->name, name);
    auto* row = qobject_cast<SessionRow*>(QApplication::focusWidget());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->session().name, name);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(row); }, 2000))
        << "row at " << row->mapTo(viewport, QPoint(0, 0)).y() << ", " << row->height() << " high, in a view "
        << viewport->height() << " high";

    // Back to Live from the keyboard on the row's session takes the banner
    // away: the row stays in view as everything moves up.
    SessionRow* next = nullptr;
    for (SessionRow* r : view.findChildren<SessionRow*>())
        if (r != row && r->session().name != name && r->isVisible())
            next = r;
    ASSERT_TRUE(next);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(next); }, 2000));
    view.model().backToLive();
    view.model().waitForLoad();
    ASSERT_EQ(QApplication::focusWidget(), next);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(next); }, 2000))
        << "row at " << next->mapTo(viewport, QPoint(0, 0)).y() << " in a view " << viewport->height() << " high";
}

// From the narrowest the view can be (a 1024 by 600 screen at twice the
// pixels to the point, the Center's sidebar beside it) to a wide window, the
// header keeps its title whole and its controls apart, the range picker
// going under the title where both no longer fit side by side; the section
// headers keep their captions apart from their titles as well.
TEST_F(HistoryViewTest, HeadersKeepTheirTitlesWholeAndTheirControlsApartAtEveryWidth)
{
    open();
    auto* header = child<QWidget>(&view, "history.header");
    ASSERT_TRUE(header);
    std::vector<const QWidget*> controls;
    for (const QLabel* label : header->findChildren<QLabel*>())
        controls.push_back(label);
    for (const QAbstractButton* button : header->findChildren<QAbstractButton*>())
        controls.push_back(button);
    ASSERT_EQ(controls.size(), 2U + TimeRanges::allCases.size() + 1U);
    auto* title = child<QLabel>(&view, "history.title");
    auto* picker = child<QWidget>(&view, "history.rangePicker");
    // Its window, or the Center's pane, holds it at the size it has room
    // for, below its own least size where the screen is small.
    view.setMinimumSize(200, 200);
    auto* scroll = child<QScrollArea>(&view, "history.scroll");
    QWidget* page = scroll->widget();
    // What of the page lies past the viewport's right edge.
    const auto overflow = [&] {
        return std::max(page->width(), page->minimumSizeHint().width()) - scroll->viewport()->width();
    };
    for (const int width : { 210, 250, 280, 320, 380, 440, 500, 560, 700, 900 }) {
        SCOPED_TRACE(width);
        view.resize(width, 1600);
        QStringList clashes;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // The scroll bars settle on the page's height at the width left
            // beside them.
            if (overflow() > 0 && !scroll->horizontalScrollBar()->isVisibleTo(scroll))
                return false;
            clashes = testsupport::layoutClashes(header, controls);
            for (const char* name : { "history.trendsHeader", "history.sessionsHeader" }) {
                auto* section = child<HistorySectionHeader>(&view, name);
                std::vector<const QWidget*> parts { section->findChild<HistorySymbol*>() };
                for (const QLabel* part : section->findChildren<QLabel*>())
                    parts.push_back(part);
                clashes << testsupport::layoutClashes(section, parts);
            }
            return clashes.isEmpty();
        }, 2000)) << clashes.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(testsupport::textsWrappedWithRoomToSpare(page), QStringList());
        // Side by side where there is room for both on one line.
        const int oneLine = title->sizeHint().width() + picker->width() + 200;
        // Nothing of the page (a session's Export button) lies past the right
        // edge out of reach: where it is wider than the view, it scrolls.
        if (overflow() > 0) {
            EXPECT_TRUE(scroll->horizontalScrollBar()->isVisibleTo(scroll));
            EXPECT_GE(scroll->horizontalScrollBar()->maximum(), overflow());
        }
        const auto middle = [header](QWidget* widget) { return widget->mapTo(header, widget->rect().center()).y(); };
        if (width >= oneLine) {
            EXPECT_NEAR(middle(title), middle(picker), 2);
        }
    }
}

// A session named at length, with spaces or as one word, keeps to the view
// at a narrow and a wide pane: nothing scrolls sideways, Back to Live lies
// in view, and the banner's tool tip and readers have the name whole; so
// does the line that says its export failed. A short name stays on one
// line, whole, without a tip.
TEST(HistoryLongNames, KeepToTheViewWithTheWholeNameInTheToolTipAndForReaders)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
    DatabaseManager database(path);
    const QString spaced = testsupport::repeatedTo(QStringLiteral("Overnight build "), 300);
    const QString oneWord(300, QLatin1Char('L'));
    const QString plain = QStringLiteral("Night run");
    {
        historyseed::Connection raw(path);
        raw.seedHistory(kNow - 7200, kNow + historyseed::kStep);
        raw.addSession(plain, kNow - 6000, kNow - 5800, 30);
        raw.addSession(spaced, kNow - 5000, kNow - 4800, 30);
        raw.addSession(oneWord, kNow - 4000, kNow - 3800, 30);
    }
    AnsweringSaveDialog dialog;
    HistoryView view(HistoryView::Services { database, nullptr, &dialog });
    view.resize(1200, 900);
    view.show();
    view.model().waitForLoad();
    ASSERT_EQ(view.model().sessions().size(), 3u);
    auto* scroll = child<QScrollArea>(&view, "history.scroll");
    ASSERT_TRUE(scroll);

    for (const QString& name : { oneWord, spaced, plain }) {
        for (const int width : { 620, 1200 }) {
            SCOPED_TRACE((name.left(12) + QStringLiteral("… at ") + QString::number(width)).toStdString());
            view.resize(width, 900);
            for (const RecordingSession& session : view.model().sessions())
                if (session.name == name)
                    view.model().selectSession(session);
            view.model().waitForLoad();
            auto* banner = child<SessionBanner>(&view, "history.sessionBanner");
            ASSERT_TRUE(banner);
            QWidget* viewport = scroll->viewport();
            const auto backInView = [&] {
                const QWidget* back = banner->backButton();
                return viewport->rect().contains(QRect(back->mapTo(viewport, QPoint(0, 0)), back->size()));
            };
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return view.width() == width && scroll->horizontalScrollBar()->maximum() == 0 && backInView();
            }, 2000)) << "view " << view.width() << " wide, page " << scroll->widget()->minimumSizeHint().width()
                      << " at least, scrolls " << scroll->horizontalScrollBar()->maximum();

            auto* title = child<ShrinkToFitLabel>(banner, "sessionBanner.title");
            ASSERT_TRUE(title);
            const QString whole = QStringLiteral("Viewing: ") + name;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Name), whole);
            EXPECT_EQ(QAccessible::queryAccessibleInterface(banner)->text(QAccessible::Name), whole);
            if (name == plain) {
                EXPECT_EQ(title->currentFit().lines.size(), 1);
                EXPECT_FALSE(title->currentFit().truncated);
                EXPECT_TRUE(title->toolTip().isEmpty());
            } else {
                EXPECT_TRUE(title->currentFit().truncated);
                EXPECT_EQ(accessibleText(title->toolTip()), whole);
            }

            // A failed export quotes the file's name, up to the longest a
            // file may have: the line breaks where the view ends.
            for (SessionRow* row : view.findChildren<SessionRow*>())
                if (row->session().name == name && row->exportButton()) {
                    dialog.answer = folder.filePath(QStringLiteral("missing/") + QString(240, QLatin1Char('F'))
                                                    + QStringLiteral(".csv"));
                    QTest::mouseClick(row->exportButton(), Qt::LeftButton);
                }
            ASSERT_FALSE(view.exportMessage().isEmpty());
            auto* message = child<QLabel>(&view, "history.exportMessage");
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return view.width() == width && message->width() <= width;
            }, 2000)) << "view " << view.width() << " wide, message " << message->width();
            EXPECT_TRUE(testsupport::cutTexts(message->parentWidget()).filter(QStringLiteral("exportMessage")).isEmpty());
        }
    }
}

} // namespace historyviewtest
