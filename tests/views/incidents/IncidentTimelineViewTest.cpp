#include "TimelineTestSupport.h"

#include "app/SettingsFixture.h"
#include "common/ProcessNameText.h"
#include "incidents/IncidentNarrativeBuilder.h"
#include "monitoring/SystemInfo.h"
#include "platform/RunningSystem.h"
#include "support/AccessibleEventLog.h"
#include "support/ChartPictures.h"
#include "support/SettledPlaces.h"
#include "support/TextCuts.h"
#include "support/ViewPictures.h"
#include "support/WheelTurn.h"
#include "views/charts/ChartView.h"
#include "views/charts/PointMarks.h"
#include "views/charts/RuleMark.h"
#include "views/charts/SmoothSeries.h"
#include "views/incidents/IncidentDetailPresenter.h"
#include "views/incidents/IncidentDetailView.h"
#include "views/incidents/IncidentListModel.h"
#include "views/incidents/IncidentTimelineView.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/ProcessNameLabel.h"
#include "support/LongNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QSemaphore>
#include <QThreadPool>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace incidenttimelineviewtest {

using namespace timelinetest;
using testsupport::SeedIncident;
using testsupport::SeedSample;

namespace {

class TimelineView : public TimelineStore {
protected:
    ~TimelineView() override
    {
        m_view.reset();
        QCoreApplication::processEvents();
    }

    IncidentTimelineView& open(QSize size = QSize(1120, 760))
    {
        m_view = std::make_unique<IncidentTimelineView>(store(), *m_settings.settings);
        m_view->resize(size);
        m_view->show();
        settle();
        return *m_view;
    }

    // A window whose sidebar holds the keyboard, as the Center's does, with
    // the view put beside it and shown as a section chosen there.
    struct Section {
        std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
        QPushButton* sidebar = nullptr;
        IncidentTimelineView* view = nullptr;
    };
    Section openAsSection(QSize size = QSize(1300, 800))
    {
        Section section;
        section.window->resize(size);
        auto* layout = new QHBoxLayout(section.window.get());
        section.sidebar = new QPushButton(QStringLiteral("Incidents"));
        layout->addWidget(section.sidebar);
        section.window->show();
        section.window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(section.window.get()));
        section.sidebar->setFocus(Qt::TabFocusReason);
        section.view = new IncidentTimelineView(store(), *m_settings.settings);
        layout->addWidget(section.view);
        section.view->show();
        return section;
    }

    void settle()
    {
        waitIdle(m_view->viewModel());
        QCoreApplication::processEvents();
        m_view->render();
    }

    static constexpr const char* kDetailCharts[] = { "detail.resourceChart", "detail.networkChart",
                                                     "detail.batteryChart" };

    // Room added left of a chart's plot to line it up with the others.
    static qreal addedRoom(const ChartView& chart)
    {
        qreal left = 0;
        qreal top = 0;
        qreal right = 0;
        qreal bottom = 0;
        chart.chart()->layout()->getContentsMargins(&left, &top, &right, &bottom);
        return chart.chart()->margins().left() - ChartView::kMargins.left() + left;
    }

    // Whether the detail's three charts start their plots at one x, on a
    // device pixel's edge, the widest-labelled of them with less than a
    // device pixel added.
    static bool chartsLinedUp(IncidentTimelineView& view)
    {
        std::vector<qreal> lefts;
        qreal leastAdded = std::numeric_limits<qreal>::max();
        for (const char* name : kDetailCharts) {
            auto* chart = view.detailView()->findChild<ChartView*>(QString::fromLatin1(name));
            if (!chart)
                return false;
            lefts.push_back(chart->mapTo(&view, QPoint(0, 0)).x() + chart->chart()->plotArea().left());
            leastAdded = std::min(leastAdded, addedRoom(*chart));
        }
        const qreal ratio = view.devicePixelRatioF();
        const auto [low, high] = std::minmax_element(lefts.begin(), lefts.end());
        const qreal device = *low * ratio;
        return *high - *low < 1e-6 && std::abs(device - std::round(device)) < 1e-6 && leastAdded >= 0
            && leastAdded < 1 / ratio;
    }

    // The left edge of a chart's plot as drawn at a device pixel ratio: the
    // first column painted down most of the plot's height (the value axis'
    // line), and the paint of that column and the next, as most of their
    // pixels have it.
    static std::array<int, 3> drawnPlotEdge(ChartView& chart, qreal ratio)
    {
        QImage image(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        static_cast<QWidget&>(chart).render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRectF plot = chart.chart()->plotArea();
        const int top = static_cast<int>(std::ceil(plot.top() * ratio)) + 2;
        const int bottom = static_cast<int>(plot.bottom() * ratio) - 2;
        const auto mostAlpha = [&](int x) {
            std::map<int, int> counts;
            for (int y = top; y < bottom; ++y)
                ++counts[qAlpha(image.pixel(x, y))];
            return std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        };
        for (int x = 0; x + 1 < image.width(); ++x) {
            int painted = 0;
            for (int y = top; y < bottom; ++y)
                painted += qAlpha(image.pixel(x, y)) > 0;
            if (painted >= (bottom - top) * 9 / 10)
                return { x, mostAlpha(x), mostAlpha(x + 1) };
        }
        return { -1, 0, 0 };
    }

    // Waits until the detail's charts have lined up after a layout.
    static void waitLinedUp(IncidentTimelineView& view)
    {
        ASSERT_TRUE(QTest::qWaitFor([&view] { return chartsLinedUp(view); }, 5000)) << "the charts did not line up";
        view.render();
    }

    template <typename T = QWidget>
    T* find(const char* name)
    {
        auto* widget = m_view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QWidget* currentRegion() { return find<QStackedWidget>("timeline.content")->currentWidget(); }
    QString text(const char* name) { return find<QLabel>(name)->text(); }

    // A CPU incident with samples around it, and a thermal one.
    std::int64_t seedCpuIncident(std::int64_t start, std::int64_t end)
    {
        const auto id = seed().incident({ .startedAt = start, .endedAt = end, .recoveryStartedAt = end - 90,
                                          .kind = "cpu", .severity = 2, .topCPUProcess = QStringLiteral("cc1plus"),
                                          .topCPUUsage = 96, .topRAMProcess = QStringLiteral("firefox"),
                                          .topRAMBytes = 2'400'000'000, .peakCPU = 97.4, .peakMemoryPressure = 48,
                                          .worstMemoryPressureState = 2, .peakNetwork = 3'200'000,
                                          .minimumBattery = 41, .worstThermalState = QStringLiteral("Fair") });
        seed().begin();
        for (std::int64_t t = start - 300; t <= end + 120; t += 10) {
            const bool inside = t >= start && t <= end;
            seed().sample({ .timestamp = t, .cpu = inside ? 88.0 + (t % 7) : 25.0 + (t % 5),
                            .memoryPressure = inside ? 45.0 : 30.0, .upload = 20'000.0 + (t % 13) * 1000,
                            .download = inside ? 2'500'000.0 : 300'000.0,
                            .thermalState = inside && t % 60 == 0 ? QStringLiteral("Fair") : QStringLiteral("Nominal"),
                            .battery = static_cast<int>(48 - (t - start + 300) / 120), .charging = false,
                            .topCPUProcess = inside ? (t % 30 == 0 ? "rustc" : "cc1plus") : "gnome-shell",
                            .topCPUUsage = inside ? 90.0 : 12.0, .topRAMProcess = QStringLiteral("firefox"),
                            .topRAMBytes = 2'000'000'000 + static_cast<std::int64_t>(t % 100) * 1'000'000 });
        }
        seed().commit();
        return id;
    }

    std::int64_t seedThermalIncident(std::int64_t start, std::optional<std::int64_t> recovery)
    {
        const auto id = seed().incident({ .startedAt = start, .recoveryStartedAt = recovery, .kind = "thermal",
                                          .severity = 2, .peakCPU = 64, .peakMemoryPressure = 22,
                                          .worstThermalState = QStringLiteral("Critical") });
        seed().begin();
        for (std::int64_t t = start - 300; t <= kNow; t += 10)
            seed().sample({ .timestamp = t, .cpu = 55, .memoryPressure = 20, .download = 50'000,
                            .thermalState = t < start ? QStringLiteral("Nominal")
                                : t < start + 120     ? QStringLiteral("Serious")
                                                      : QStringLiteral("Critical") });
        seed().commit();
        return id;
    }

    SettingsFixture m_settings;
    std::unique_ptr<IncidentTimelineView> m_view;
};

TEST_F(TimelineView, EmptyStoreShowsTheEmptyStateBelowHeaderAndFilters)
{
    auto& view = open();
    EXPECT_EQ(currentRegion(), find("timeline.emptyState"));
    EXPECT_EQ(text("timeline.resultCount"), "0 results");
    EXPECT_EQ(text("timeline.title"), "Why was my computer slow?");
    EXPECT_FALSE(find("timeline.resetButton")->isVisible());
    EXPECT_LT(find("timeline.header")->geometry().y(), find("timeline.filterBar")->geometry().y());
    EXPECT_EQ(view.minimumSize(), QSize(920, 680));
    testsupport::renderPicture(&view, QStringLiteral("timeline-empty"), QSize(1120, 760));
}

TEST_F(TimelineView, ListsGroupsAndFollowsRefreshTimerAndCtrlR)
{
    seedCpuIncident(kNow - 2 * kHour, kNow - 2 * kHour + 600);
    auto& view = open();
    EXPECT_EQ(currentRegion(), find("timeline.split"));
    EXPECT_EQ(text("timeline.resultCount"), "1 result");
    EXPECT_TRUE(view.refreshTimer()->isActive());
    EXPECT_EQ(view.refreshTimer()->interval(), 10'000);

    // Ctrl+R reloads at once.
    seed().incident({ .startedAt = kNow - 600, .kind = "memory", .severity = 1 });
    QApplication::setActiveWindow(&view);
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier);
    settle();
    EXPECT_EQ(text("timeline.resultCount"), "2 results");
    auto* list = find<QListView>("timeline.incidentList");
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::DisplayRole).toString(), "Memory pressure");
    EXPECT_TRUE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().endsWith("1 similar incident"));
    // The selection stays on its group; choosing the new row selects it.
    EXPECT_TRUE(list->selectionModel()->isSelected(list->model()->index(1, 0)));
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    settle();
    EXPECT_EQ(view.detailView()->incidentID(), view.viewModel().historyGroups()[0].id());

    // A tick moves the view's clock and reloads; hiding stops the timer.
    seed().incident({ .startedAt = kNow - 300, .kind = "thermal", .severity = 2 });
    m_clock.advance(10);
    QMetaObject::invokeMethod(view.refreshTimer(), "timeout", Qt::DirectConnection);
    settle();
    EXPECT_EQ(view.currentTime(), m_clock.now());
    EXPECT_EQ(text("timeline.resultCount"), "3 results");
    view.hide();
    EXPECT_FALSE(view.refreshTimer()->isActive());
}

// WCAG's contrast ratio of two opaque colours.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(TimelineView, SelectedRowKeepsItsTextsReadableInLightAndDark)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    auto& view = open();
    auto* list = find<QListView>("timeline.incidentList");
    ASSERT_TRUE(list->selectionModel()->isSelected(list->model()->index(0, 0)));
    const QRect row = list->visualRect(list->model()->index(0, 0))
                          .translated(list->viewport()->mapTo(&view, QPoint(0, 0)));
    for (const bool dark : { false, true }) {
        const QImage picture = testsupport::renderWidget(&view, dark);
        // The accent fill, right of the texts; the start and duration lines
        // below the title, whose strongest pixel is the text's own colour.
        const QColor fill = picture.pixelColor(row.right() - 24, row.center().y());
        double best = 1;
        for (int y = row.top() + 28; y < row.bottom() - 4; ++y)
            for (int x = row.left() + 46; x < row.left() + 170; ++x)
                best = std::max(best, contrast(picture.pixelColor(x, y), fill));
        EXPECT_GE(best, 4.5) << (dark ? "dark" : "light");
        // The fill itself is the accent's tint over the window, not the
        // window's plain colour.
        EXPECT_NE(fill, picture.pixelColor(row.right() + 2, row.center().y())) << (dark ? "dark" : "light");
    }
}

// At its narrowest, with more rows than fit, the list has nothing to scroll
// sideways: every row is as wide as the list, the chosen one too.
TEST_F(TimelineView, IncidentListNeverScrollsSideways)
{
    seed().begin();
    for (int i = 0; i < 24; ++i)
        seed().incident({ .startedAt = kNow - (i + 1) * kHour, .endedAt = kNow - (i + 1) * kHour + 300,
                          .severity = 1 + i % 2, .topCPUProcess = QStringLiteral("worker-%1").arg(i) });
    seed().commit();
    auto& view = open(QSize(920, 680));
    find<QSplitter>("timeline.split")->setSizes({ 0, view.width() }); // the list at its least width
    settle();
    auto* list = find<QListView>("timeline.incidentList");
    ASSERT_EQ(list->model()->rowCount(), 24);
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(find("timeline.sidebar")->width(), 270);

    const QModelIndex last = list->model()->index(23, 0);
    list->selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect);
    list->scrollTo(last);
    settle();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    const QRect row = list->visualRect(last);
    EXPECT_EQ(row.left(), 0);
    EXPECT_EQ(row.width(), list->viewport()->width());
}

TEST_F(TimelineView, FilterBarResetNoMatchesAndDismissedStates)
{
    const auto id = seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    seed().incident({ .startedAt = kNow - 30 * kDay, .endedAt = kNow - 30 * kDay + 60, .kind = "memory" });
    auto& view = open();

    // Another kind: nothing matches; Reset brings the list back.
    auto* filters = find<QToolButton>("timeline.filtersMenu");
    QAction* thermal = nullptr;
    for (QAction* action : filters->menu()->findChildren<QAction*>())
        if (action->text() == "Thermal pressure")
            thermal = action;
    ASSERT_NE(thermal, nullptr);
    EXPECT_EQ(filters->property("symbol").toString(), "line.3.horizontal.decrease.circle");
    thermal->trigger();
    settle();
    EXPECT_EQ(currentRegion(), find("timeline.noMatchesState"));
    EXPECT_TRUE(find("timeline.resetButton")->isVisible());
    EXPECT_EQ(filters->property("symbol").toString(), "line.3.horizontal.decrease.circle.fill");
    QTest::mouseClick(find<QPushButton>("timeline.noMatchesStateButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(currentRegion(), find("timeline.split"));
    EXPECT_FALSE(find("timeline.resetButton")->isVisible());
    EXPECT_EQ(view.viewModel().kindFilter(), IncidentKindFilter::all);

    // A blank search counts as a filter; typing keeps the list.
    QTest::keyClicks(find<QLineEdit>("timeline.searchField"), QStringLiteral(" "));
    settle();
    EXPECT_TRUE(find("timeline.resetButton")->isVisible());
    EXPECT_EQ(text("timeline.resultCount"), "1 result");
    QTest::mouseClick(find<QPushButton>("timeline.resetButton"), Qt::LeftButton);
    settle();

    // Dismissing the only group: the dismissed state, then shown again.
    ASSERT_EQ(view.detailView()->incidentID(), id);
    QTest::mouseClick(view.detailView()->findChild<QPushButton*>("detail.dismissButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(currentRegion(), find("timeline.dismissedState"));
    EXPECT_TRUE(seed().dismissedAt(id));
    QTest::mouseClick(find<QPushButton>("timeline.dismissedStateButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(currentRegion(), find("timeline.split"));
    EXPECT_EQ(view.detailView()->findChild<QPushButton*>("detail.dismissButton")->text(), "Restore to history");
}

TEST_F(TimelineView, WheelOverTheClosedRangePickerKeepsTheRange)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    auto& view = open();
    auto* range = find<QComboBox>("timeline.timeRange");
    const int index = range->currentIndex();
    const IncidentTimeRangeFilter before = view.viewModel().timeRange();
    for (int notches : { -1, -1, 1, 1, 1 }) {
        QWidget* under = testsupport::turnWheel(range, notches);
        ASSERT_TRUE(under == range || range->isAncestorOf(under));
        settle();
        EXPECT_EQ(range->currentIndex(), index);
        EXPECT_EQ(view.viewModel().timeRange(), before);
        EXPECT_EQ(text("timeline.resultCount"), "1 result");
    }
    EXPECT_FALSE(range->hasFocus());
}

TEST_F(TimelineView, DetailChartsCarryTheSamplesRulesAndAnnotations)
{
    const std::int64_t start = kNow - kHour, end = kNow - kHour + 600;
    seedCpuIncident(start, end);
    auto& view = open();
    IncidentDetailView* detail = view.detailView();
    ASSERT_TRUE(detail->incidentID());

    auto* resource = detail->findChild<ChartView*>("detail.resourceChart");
    const auto lines = resource->chart()->series();
    ASSERT_EQ(lines.size(), 2);
    const auto* cpu = static_cast<QLineSeries*>(lines[0]);
    EXPECT_EQ(cpu->name(), "CPU");
    EXPECT_EQ(cpu->count(), 103); // 300 s before to 120 s after, every 10 s
    EXPECT_EQ(cpu->at(0).x(), static_cast<double>(start - 300));
    EXPECT_EQ(static_cast<QLineSeries*>(lines[1])->name(), "Estimated memory pressure");
    const auto rules = resource->findChildren<RuleMark*>();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0]->x(), static_cast<double>(start));
    EXPECT_EQ(rules[0]->annotation(), "Incident");
    EXPECT_EQ(rules[1]->x(), static_cast<double>(end)); // ended: at the end, without annotation
    EXPECT_TRUE(rules[1]->annotation().isEmpty());
    EXPECT_EQ(resource->accessibleName(), "CPU and counter-estimated memory pressure timeline");

    // The network area is filled; only its top is stroked, by a line of its
    // own (an outlined area would stroke its baseline and ends too).
    auto* network = detail->findChild<ChartView*>("detail.networkChart");
    ASSERT_EQ(network->chart()->series().size(), 2);
    const auto* area = qobject_cast<QAreaSeries*>(network->chart()->series()[0]);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->upperSeries()->count(), 103);
    // From zero under the whole line.
    EXPECT_EQ(area->lowerSeries()->points(),
              (QList<QPointF> { QPointF(area->upperSeries()->at(0).x(), 0), QPointF(area->upperSeries()->at(102).x(), 0) }));
    EXPECT_EQ(area->pen().style(), Qt::NoPen);
    EXPECT_EQ(area->brush().color(), network->color(NamedColor::Cyan, 0.22));
    const auto* top = qobject_cast<QLineSeries*>(network->chart()->series()[1]);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->points(), area->upperSeries()->points());
    EXPECT_EQ(top->pen().color(), network->color(NamedColor::Cyan));
    EXPECT_EQ(top->pen().widthF(), 2);

    auto* battery = detail->findChild<ChartView*>("detail.batteryChart");
    const auto series = battery->chart()->series();
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->count(), 103);
    // "Fair" on each whole minute inside the incident, on the top edge of the
    // scale, each drawn whole: within the chart, centred on the plot's top.
    const auto* thermal = detail->findChild<PointMarks*>("detail.thermalPoints");
    ASSERT_NE(thermal, nullptr);
    ASSERT_EQ(thermal->points().size(), 10u);
    EXPECT_EQ(thermal->points()[0].y, 100);
    EXPECT_EQ(thermal->points()[0].color, NamedColor::Yellow);
    EXPECT_EQ(thermal->points()[0].area, 24);
    const QRectF chartRect = battery->chart()->rect();
    const QRectF plot = battery->chart()->plotArea();
    for (const QRectF& marker : thermal->markerRects()) {
        ASSERT_FALSE(marker.isEmpty());
        EXPECT_NEAR(marker.width(), PointMarks::diameterOf(24), 1e-9);
        EXPECT_NEAR(marker.center().y(), plot.top(), 0.5);
        EXPECT_TRUE(chartRect.contains(marker)) << marker.top() << " above " << chartRect.top();
    }
    EXPECT_EQ(detail->findChild<QLabel*>("detail.batteryCaption")->text(), "Battery fell 5 points to 41%");
    EXPECT_EQ(detail->findChildren<QWidget*>("detail.metricCard").size(), 6);
    EXPECT_EQ(detail->findChildren<QWidget*>("detail.processRow").size(), 3);
    testsupport::renderPicture(&view, QStringLiteral("timeline-cpu-incident"), QSize(1120, 2400));
}

TEST_F(TimelineView, PageFollowsTheClockOnlyWhileItsIncidentIsOngoing)
{
    // An ended incident given again unchanged keeps its page as it is.
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    auto& view = open();
    IncidentDetailView* detail = view.detailView();
    auto* cpu = static_cast<QLineSeries*>(detail->findChild<ChartView*>("detail.resourceChart")->chart()->series()[0]);
    QSignalSpy redrawn(cpu, &QXYSeries::pointsReplaced);
    m_clock.advance(60);
    view.render();
    EXPECT_EQ(redrawn.size(), 0);

    // A live one is worked out again: its duration runs on.
    seed().incident({ .startedAt = kNow - 600, .kind = "memory", .severity = 2 });
    view.viewModel().refresh();
    settle();
    view.viewModel().setSelectedIncidentID(view.viewModel().historyGroups().front().id());
    settle();
    ASSERT_EQ(view.viewModel().selectedIncident()->kind, IncidentKind::memory);
    const QString before = detail->findChild<QLabel*>("detail.timeRange")->text();
    EXPECT_TRUE(before.endsWith(QStringLiteral("11m 0s"))) << before.toStdString();
    m_clock.advance(60);
    view.render();
    EXPECT_TRUE(detail->findChild<QLabel*>("detail.timeRange")->text().endsWith(QStringLiteral("12m 0s")));
}

TEST_F(TimelineView, CardsFollowTheSelectedIncident)
{
    seedCpuIncident(kNow - 3 * kHour, kNow - 3 * kHour + 600);
    seedThermalIncident(kNow - 900, kNow - 120);
    auto& view = open();
    IncidentDetailView* detail = view.detailView();
    const auto spoken = [&](const char* name) {
        QStringList names;
        for (const QWidget* card : detail->findChildren<QWidget*>(QString::fromLatin1(name)))
            names << card->accessibleName();
        return names;
    };
    const auto expected = [&] {
        const PerformanceIncident incident = *view.viewModel().selectedIncident();
        const auto narrative = IncidentNarrativeBuilder::build(incident, view.viewModel().samples(), m_clock.now(),
                                                               SystemInfo::shared().logicalCores);
        QStringList narrativeNames, metricNames;
        for (const auto& card : IncidentDetailPresenter::narrativeCards(narrative))
            narrativeNames << card.title + QStringLiteral(", ") + card.detail;
        for (const auto& card : IncidentDetailPresenter::metricCards(incident))
            metricNames << ProcessNameText::forReaders(card.title + QStringLiteral(", ") + card.value); // as read
        return std::make_pair(narrativeNames, metricNames);
    };
    // Thermal first (newest), then CPU, then thermal again: six measurements
    // and five, each card showing its own incident's texts.
    for (const std::size_t group : { 0u, 1u, 0u }) {
        view.viewModel().setSelectedIncidentID(view.viewModel().historyGroups()[group].id());
        settle();
        const auto [narrativeNames, metricNames] = expected();
        EXPECT_EQ(spoken("detail.narrativeCard"), narrativeNames) << group;
        EXPECT_EQ(spoken("detail.metricCard"), metricNames) << group;
        EXPECT_EQ(metricNames.size(), group == 1 ? 6 : 5);
    }
}

TEST(TintedLabel, WrappedHeightFollowsTextFontAndWidth)
{
    TintedLabel label(QStringLiteral("Short"), 12);
    label.setWordWrap(true);
    const int oneLine = label.heightForWidth(200);
    EXPECT_EQ(label.heightForWidth(200), oneLine);
    label.setText(QStringLiteral("A much longer text that cannot fit on one line of two hundred pixels at all"));
    const int wrapped = label.heightForWidth(200);
    EXPECT_GT(wrapped, oneLine);
    EXPECT_GT(label.heightForWidth(100), wrapped);
    EXPECT_EQ(label.heightForWidth(200), wrapped);
    label.setFont(ViewTheme::font(20));
    const int larger = label.heightForWidth(200);
    EXPECT_GT(larger, wrapped);
    label.setContentsMargins(0, 10, 0, 10);
    EXPECT_EQ(label.heightForWidth(200), larger + 20);
}

TEST(TintedLabel, WrappingAnywhereBreaksAWordWiderThanTheLabel)
{
    const QString word(120, QLatin1Char('w'));
    TintedLabel label(QStringLiteral("The most prominent process observed was ") + word + QLatin1Char('.'), 12);
    label.setWordWrap(true);
    // Wrapped at word boundaries only, the label is at least as wide as the word.
    const int wordWidth = QFontMetrics(label.font()).horizontalAdvance(word);
    EXPECT_GE(label.minimumSizeHint().width(), wordWidth);
    label.setWrapAnywhere(true);
    EXPECT_LT(label.minimumSizeHint().width(), 100);
    const int oneLine = QFontMetrics(label.font()).lineSpacing();
    EXPECT_LE(label.minimumSizeHint().height(), oneLine + 1);
    // The narrower, the more lines: the word itself is broken.
    const int at300 = label.heightForWidth(300);
    const int at150 = label.heightForWidth(150);
    EXPECT_GE(at300, oneLine * (wordWidth / 300 + 1));
    EXPECT_GT(at150, at300);
    EXPECT_LE(label.heightForWidth(label.sizeHint().width()), oneLine + 1);
}

namespace {

// Everything `root` shows lies within `width` from its left edge, and no
// text, badge or button is drawn smaller than it needs.
void expectWholeWithin(QWidget* root, int width, const char* where)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->width() == 0)
            continue;
        const QString what = QString::fromLatin1(where) + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())
            + QLatin1Char(' ') + w->objectName();
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        EXPECT_GE(r.left(), 0) << what.toStdString();
        EXPECT_LE(r.right(), width - 1) << what.toStdString();
        if (auto* label = qobject_cast<TintedLabel*>(w)) {
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << what.toStdString() << ' ' << label->text().toStdString();
            else
                EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
                    << what.toStdString() << ' ' << label->text().toStdString();
        } else if (auto* badge = qobject_cast<CapsuleBadge*>(w)) {
            EXPECT_GE(badge->width(), badge->sizeHint().width()) << what.toStdString() << ' ' << badge->spec().text.toStdString();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << what.toStdString() << ' ' << button->text().toStdString();
        }
    }
}

// The detail page is as wide as its pane, and all of it lies within.
void expectFitsItsPane(IncidentDetailView& detail, const char* where)
{
    QWidget* page = detail.widget();
    const int paneWidth = detail.viewport()->width();
    EXPECT_EQ(page->width(), paneWidth) << where;
    EXPECT_EQ(detail.horizontalScrollBar()->maximum(), 0) << where;
    expectWholeWithin(page, paneWidth, where);
}

} // namespace

// Hostile process names, a long one among them, in a detail pane at the
// sizes of a small screen and of a doubled pixel ratio: the page never
// becomes wider than its pane, nothing is cut, and each name is shown on one
// line, set off from the text around it, cut in the middle with the whole
// name in its tool tip.
TEST_F(TimelineView, DetailFitsItsPaneWhateverTheProcessNames)
{
    const QString longName = QStringLiteral("build-") + QString(190, QLatin1Char('x')) + QStringLiteral("-end");
    const QString names[] = { longName,
                              QStringLiteral("<b>bold</b>"),
                              QStringLiteral("%s%n%x%@"),
                              QString::fromUtf8("\u0645\u062a\u0635\u0641\u062d"),
                              QStringLiteral("live\u202Etxt"),
                              QStringLiteral("two\nlines") };
    const std::int64_t start = kNow - 900;
    seed().incident({ .startedAt = start, .recoveryStartedAt = kNow - 60, .kind = "combined", .severity = 2,
                      .topCPUProcess = longName, .topCPUUsage = 97, .topRAMProcess = names[1],
                      .topRAMBytes = 3'000'000'000, .peakCPU = 97, .peakMemoryPressure = 81,
                      .worstMemoryPressureState = 3, .peakNetwork = 9'000'000, .minimumBattery = 12,
                      .worstThermalState = QStringLiteral("Serious") });
    seed().begin();
    for (std::int64_t t = start - 300; t <= kNow; t += 10) {
        const auto k = static_cast<std::size_t>(t / 10);
        const bool inside = t >= start;
        seed().sample({ .timestamp = t, .cpu = inside ? 95.0 : 20.0, .memoryPressure = inside ? 80.0 : 30.0,
                        .upload = 40'000, .download = inside ? 9'000'000.0 : 100'000.0,
                        .thermalState = inside ? QStringLiteral("Serious") : QStringLiteral("Nominal"),
                        .battery = static_cast<int>(40 - (t - start + 300) / 60), .charging = false,
                        .topCPUProcess = names[k % 6], .topCPUUsage = 40.0 + double(k % 6) * 10,
                        .topRAMProcess = names[(k + 1) % 6],
                        .topRAMBytes = 500'000'000 + static_cast<std::int64_t>(k % 6) * 300'000'000 });
    }
    seed().commit();

    auto& view = open();
    view.setMinimumSize(0, 0);
    view.viewModel().setSelectedIncidentID(view.viewModel().historyGroups()[0].id());
    settle();
    IncidentDetailView* detail = view.detailView();
    ASSERT_TRUE(detail->isVisible());

    const auto check = [&](const char* where) {
        expectFitsItsPane(*detail, where);
        // The titles, the controls and the status text above stay whole
        // inside the window.
        for (const char* part : { "timeline.header", "timeline.filterBar" }) {
            QWidget* bar = find(part);
            EXPECT_EQ(bar->width(), view.width()) << where;
            expectWholeWithin(bar, bar->width(), where);
        }
        // The status text is never squeezed into a sliver beside the
        // controls: it goes on to a line of its own first.
        QWidget* status = find("timeline.snoozeText");
        EXPECT_TRUE(status->isVisible()) << where;
        EXPECT_GE(status->width(), 150) << where;

        const auto rows = detail->findChildren<ProcessNameLabel*>(QStringLiteral("detail.processName"));
        ASSERT_EQ(rows.size(), 6) << where;
        for (const ProcessNameLabel* row : rows) {
            EXPECT_FALSE(row->text().contains(QLatin1Char('\n'))) << where;
            EXPECT_FALSE(row->text().contains(QChar(0x202E))) << where;
            EXPECT_TRUE(row->text().startsWith(QChar(0x2068)) && row->text().endsWith(QChar(0x2069))) << where;
            QTextDocument tip;
            tip.setHtml(row->toolTip());
            EXPECT_EQ(ProcessNameText::forReaders(tip.toPlainText()), ProcessNameText::oneLine(row->name())) << where;
            if (row->name() == longName) {
                EXPECT_TRUE(row->isElided()) << where;
                EXPECT_TRUE(row->text().startsWith(QChar(0x2068) + QStringLiteral("bu"))) << where;
                EXPECT_TRUE(row->text().endsWith(QStringLiteral("nd") + QChar(0x2069))) << where;
            }
        }
        // In the sentences about it, the contributing process is set off.
        const QString overview = find<QLabel>("detail.overview")->text();
        EXPECT_TRUE(overview.contains(ProcessNameText::isolated(longName))) << where;
    };

    const std::pair<QSize, const char*> sizes[] = {
        { QSize(1120, 760), "roomy window" },
        { QSize(800, 500), "window at a doubled pixel ratio" },
        { QSize(780, 540), "the Center's pane on a small screen" },
        { QSize(620, 480), "the Center's pane at a doubled pixel ratio" },
    };
    for (const auto& [size, where] : sizes) {
        view.resize(size);
        settle();
        check(where);
    }

    // The same page alone, in a pane narrower than any window leaves it.
    IncidentDetailView narrow;
    narrow.setContent(*view.viewModel().selectedIncident(), *view.viewModel().selectedGroup(),
                      view.viewModel().samples());
    narrow.resize(380, 700);
    narrow.show();
    QCoreApplication::processEvents();
    expectFitsItsPane(narrow, "narrow pane");
    const auto* badge = narrow.findChild<CapsuleBadge*>(QStringLiteral("detail.statusBadge"));
    EXPECT_EQ(badge->spec().text, "Confirming recovery");
    const auto* titles = narrow.findChild<QWidget*>(QStringLiteral("detail.titleRow"));
    EXPECT_GT(badge->mapTo(titles, QPoint(0, 0)).y(), 0) << "the badge goes under the titles when they cannot share a line";
}

// A process and a thermal state stored at length, with spaces or as one
// word, keep the detail to its pane, wide or narrow: the page never scrolls
// sideways, nothing is cut, and a process name cut in its row is whole in
// its tool tip and for readers.
TEST_F(TimelineView, DetailKeepsToItsPaneWithLongStoredTexts)
{
    const QString spaced = testsupport::repeatedTo(QStringLiteral("Serious heat "), 300);
    const QString oneWord(300, QLatin1Char('T'));
    std::map<std::int64_t, QString> named;
    std::int64_t start = kNow - 7200;
    for (const QString& text : { oneWord, spaced }) {
        const QString process = text.left(250);
        const auto id = seed().incident({ .startedAt = start, .endedAt = start + 600, .kind = "combined", .severity = 2,
                                          .topCPUProcess = process, .topCPUUsage = 97, .topRAMProcess = process,
                                          .topRAMBytes = 3'000'000'000, .peakCPU = 97, .peakMemoryPressure = 81,
                                          .worstMemoryPressureState = 3, .worstThermalState = text });
        seed().begin();
        for (std::int64_t t = start - 120; t <= start + 720; t += 10)
            seed().sample({ .timestamp = t, .cpu = 90, .memoryPressure = 80, .download = 50'000, .thermalState = text,
                            .topCPUProcess = process, .topCPUUsage = 90, .topRAMProcess = process,
                            .topRAMBytes = 2'000'000'000 });
        seed().commit();
        named[id] = process;
        start += 3600;
    }
    auto& view = open();
    view.setMinimumSize(0, 0);
    for (const auto& [id, process] : named) {
        for (const QSize size : { QSize(1120, 760), QSize(620, 480) }) {
            SCOPED_TRACE((process.left(12) + QStringLiteral("… at ") + QString::number(size.width())).toStdString());
            view.resize(size);
            view.viewModel().setSelectedIncidentID(id);
            settle();
            IncidentDetailView* detail = view.detailView();
            ASSERT_TRUE(detail->isVisible());
            // The new texts' lines reach the page through a few layouts.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return testsupport::cutTexts(detail->widget()).isEmpty();
            }, 5000)) << testsupport::cutTexts(detail->widget()).join(QLatin1Char('|')).left(200).toStdString();
            expectFitsItsPane(*detail, "detail");
            const auto rows = detail->findChildren<ProcessNameLabel*>(QStringLiteral("detail.processName"));
            ASSERT_FALSE(rows.isEmpty());
            for (const ProcessNameLabel* row : rows) {
                EXPECT_TRUE(row->isElided());
                EXPECT_EQ(ProcessNameText::forReaders(QTextDocumentFragment::fromHtml(row->toolTip()).toPlainText()), process);
                EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<ProcessNameLabel*>(row))->text(QAccessible::Name),
                          process);
            }
        }
    }
}

// Choosing one incident after another leaves the detail's charts showing
// the chosen one only: pixel for pixel what a freshly opened window shows.
TEST_F(TimelineView, DetailChartsShowOnlyTheChosenIncident)
{
    seedCpuIncident(kNow - 2 * kHour, kNow - 2 * kHour + 600);
    seedThermalIncident(kNow - 900, kNow - 120);
    auto& view = open();
    auto* list = find<QListView>("timeline.incidentList");
    ASSERT_EQ(list->model()->rowCount(), 2);
    const auto chosen = view.detailView()->incidentID();
    const char* const charts[] = { "detail.resourceChart", "detail.networkChart" };
    std::vector<QImage> firstPictures;
    for (const int row : { 1, 0 }) {
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        settle();
        waitLinedUp(view);
        for (const char* name : charts) {
            auto* chart = view.detailView()->findChild<ChartView*>(name);
            ASSERT_NE(chart, nullptr) << name;
            const QImage picture = testsupport::plotAreaPicture(*chart);
            if (row == 1)
                firstPictures.push_back(picture);
        }
    }
    ASSERT_EQ(view.detailView()->incidentID(), chosen);

    IncidentTimelineView fresh(store(), *m_settings.settings);
    fresh.resize(view.size());
    fresh.show();
    waitIdle(fresh.viewModel());
    QCoreApplication::processEvents();
    fresh.render();
    waitLinedUp(fresh);
    ASSERT_EQ(fresh.detailView()->incidentID(), chosen);
    for (size_t i = 0; i < std::size(charts); ++i) {
        SCOPED_TRACE(charts[i]);
        auto* freshChart = fresh.detailView()->findChild<ChartView*>(charts[i]);
        ASSERT_NE(freshChart, nullptr);
        const QImage expected = testsupport::plotAreaPicture(*freshChart);
        const auto diff = testsupport::difference(
            testsupport::plotAreaPicture(*view.detailView()->findChild<ChartView*>(charts[i])), expected);
        EXPECT_FALSE(diff.sizesDiffer);
        EXPECT_EQ(diff.pixels, 0) << "first at " << diff.first.x() << "," << diff.first.y();
        const auto other = testsupport::difference(firstPictures[i], expected);
        EXPECT_TRUE(other.sizesDiffer || other.pixels > 0);
    }
}

TEST_F(TimelineView, RecoveringThermalIncidentMarksItsRecoveryStart)
{
    const std::int64_t start = kNow - 900;
    seedThermalIncident(start, kNow - 120);
    auto& view = open();
    auto* resource = view.detailView()->findChild<ChartView*>("detail.resourceChart");
    const auto rules = resource->findChildren<RuleMark*>();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[1]->x(), static_cast<double>(kNow - 120));
    EXPECT_EQ(rules[1]->annotation(), "Recovery");
    auto* battery = view.detailView()->findChild<ChartView*>("detail.batteryChart");
    const auto series = battery->chart()->series();
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->count(), 0);
    const auto points = battery->findChild<PointMarks*>("detail.thermalPoints")->points();
    const auto count = [&points](NamedColor color, qreal area) {
        return std::count_if(points.begin(), points.end(),
                             [&](const PointMarks::Point& p) { return p.color == color && p.area == area; });
    };
    EXPECT_EQ(count(NamedColor::Red, 42), 79); // critical from start + 120 to now
    EXPECT_EQ(count(NamedColor::Orange, 42), 12); // serious for two minutes
    EXPECT_EQ(points.size(), 91u);
    EXPECT_EQ(view.detailView()->findChild<QLabel*>("detail.batteryCaption")->text(), "Battery data unavailable");
    EXPECT_EQ(view.detailView()->findChildren<QWidget*>("detail.metricCard").size(), 5);
    EXPECT_NE(view.detailView()->findChild<QWidget*>("detail.noProcessEvidence"), nullptr);
    testsupport::renderPicture(&view, QStringLiteral("timeline-thermal-incident"), QSize(1120, 2200));
}

// The resource chart of an incident: a CPU figure between a missing one and
// one that cannot be real is drawn as a dot, and the dashed "Incident" and
// "Recovery" rules lie on whole device pixels, as the grid does, at both
// scales.
TEST_F(TimelineView, DetailChartDrawsALoneFigureAndItsRulesOnWholePixels)
{
    const std::int64_t start = kNow - 900;
    seed().incident({ .startedAt = start, .recoveryStartedAt = kNow - 120, .kind = "thermal", .severity = 2,
                      .peakCPU = 64, .peakMemoryPressure = 22, .worstThermalState = QStringLiteral("Critical") });
    seed().begin();
    for (std::int64_t t = start - 300; t <= kNow; t += 10) {
        const double cpu = t == start - 100 ? std::nan("") : t == start - 80 ? 250.0 : 55.0;
        seed().sample({ .timestamp = t, .cpu = cpu, .memoryPressure = 20, .download = 50'000 });
    }
    seed().commit();
    auto& view = open();
    waitLinedUp(view);
    auto* resource = view.detailView()->findChild<ChartView*>("detail.resourceChart");
    ASSERT_NE(resource, nullptr);
    const auto series = resource->findChildren<SmoothSeries*>();
    ASSERT_EQ(series.size(), 2);
    ASSERT_EQ(series[0]->line()->name(), "CPU");
    const std::vector<PointMarks::Point>& dots = series[0]->lonePoints().points();
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_EQ(dots[0].x, static_cast<double>(start - 90));
    EXPECT_EQ(dots[0].y, 55);
    EXPECT_TRUE(series[1]->lonePoints().points().empty());

    const auto rules = resource->findChildren<RuleMark*>();
    ASSERT_EQ(rules.size(), 2);
    for (const qreal ratio : { 1.0, 2.0 }) {
        const testsupport::ScenePicture picture = testsupport::scenePicture(*resource, ratio);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(QStringLiteral("%1 at scale %2").arg(rules[i]->annotation()).arg(ratio).toStdString());
            const testsupport::DrawnRule drawn = testsupport::drawnRule(
                picture, *resource, rules[i]->x(), resource->color(i == 0 ? NamedColor::Orange : NamedColor::Green),
                200);
            EXPECT_EQ(drawn.columns.size(), static_cast<std::size_t>(ratio)) << ::testing::PrintToString(drawn.columns);
            EXPECT_EQ(drawn.faintPixels, 0);
        }
    }
}

TEST_F(TimelineView, ARecoveryStartedSoonAfterTheStartKeepsItsAnnotationOffTheStarts)
{
    // Twenty seconds apart on a twenty-minute axis: the two rules are a few
    // pixels apart, and each text is wider than that.
    const std::int64_t start = kNow - 900;
    seedThermalIncident(start, start + 20);
    auto& view = open(QSize(920, 700));
    waitLinedUp(view);
    auto* resource = view.detailView()->findChild<ChartView*>("detail.resourceChart");
    const auto rules = resource->findChildren<RuleMark*>();
    ASSERT_EQ(rules.size(), 2);
    ASSERT_EQ(rules[0]->annotation(), "Incident");
    ASSERT_EQ(rules[1]->annotation(), "Recovery");
    EXPECT_LT(rules[1]->line().x1() - rules[0]->line().x1(), 40);
    const QRectF incident = rules[0]->annotationRect();
    const QRectF recovery = rules[1]->annotationRect();
    EXPECT_FALSE(incident.intersects(recovery));
    EXPECT_TRUE(resource->chart()->rect().contains(incident));
    EXPECT_TRUE(resource->chart()->rect().contains(recovery));
}

TEST_F(TimelineView, DetailChartsOfAYoungIncidentShareOneTimeAxisEndingNow)
{
    // A minute-old memory incident on a machine without a battery or thermal
    // events: the battery chart has no points of its own.
    seed().incident({ .startedAt = kNow - 60, .kind = "memory", .severity = 2, .peakCPU = 40,
                      .peakMemoryPressure = 70 });
    seed().begin();
    for (std::int64_t t = kNow - 360; t <= kNow; t += 10)
        seed().sample({ .timestamp = t, .cpu = 40, .memoryPressure = 70, .download = 1000 });
    seed().commit();
    auto& view = open();
    ASSERT_TRUE(view.detailView()->incidentID());

    for (const char* name : { "detail.resourceChart", "detail.networkChart", "detail.batteryChart" }) {
        SCOPED_TRACE(name);
        auto* chart = view.detailView()->findChild<ChartView*>(QString::fromLatin1(name));
        ASSERT_NE(chart, nullptr);
        const auto axes = chart->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        const auto* time = qobject_cast<QCategoryAxis*>(axes.front());
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(time->min(), static_cast<double>(kNow - 360));
        EXPECT_EQ(time->max(), static_cast<double>(kNow));
    }
}

TEST_F(TimelineView, DetailChartsPlotTheirTimesAtOneXInEachChart)
{
    // Each chart labels its value axis in words and widths of its own.
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    for (const int width : { 1120, 1001, 937 }) {
        SCOPED_TRACE(width);
        auto& view = open(QSize(width, 760));
        // Once each has been laid out with its labels.
        EXPECT_TRUE(QTest::qWaitFor([&view] { return chartsLinedUp(view); }, 5000));
        // They were not lined up by themselves: one of them got the room.
        qreal widest = 0;
        for (const char* name : kDetailCharts)
            widest = std::max(widest, addedRoom(*view.detailView()->findChild<ChartView*>(QString::fromLatin1(name))));
        EXPECT_GT(widest, 1);
        // Drawn, each plot's edge is the same device pixels in all three, at
        // one and at two device pixels to the point.
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(ratio);
            std::vector<std::array<int, 3>> edges;
            for (const char* name : kDetailCharts) {
                auto* chart = view.detailView()->findChild<ChartView*>(QString::fromLatin1(name));
                edges.push_back(drawnPlotEdge(*chart, ratio));
                EXPECT_EQ(chart->mapTo(&view, QPoint(0, 0)).x(),
                          view.detailView()->findChild<ChartView*>("detail.resourceChart")->mapTo(&view, QPoint(0, 0)).x());
            }
            EXPECT_GE(edges[0][0], 0);
            for (std::size_t i = 1; i < edges.size(); ++i) {
                SCOPED_TRACE(kDetailCharts[i]);
                EXPECT_EQ(edges[i], edges[0]);
            }
        }
    }
}

TEST_F(TimelineView, DetailChartsDrawTheirEdgeAndBaselineOnePixelWide)
{
    // The value axis' line is the plot's left edge, and it and the time
    // axis' line each cover one whole device pixel, at one and at two
    // device pixels to the point.
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    for (const int width : { 1120, 1001 }) {
        SCOPED_TRACE(width);
        auto& view = open(QSize(width, 760));
        waitLinedUp(view);
        for (const char* name : kDetailCharts) {
            SCOPED_TRACE(name);
            auto* chart = view.detailView()->findChild<ChartView*>(QString::fromLatin1(name));
            ASSERT_NE(chart, nullptr);
            for (const qreal ratio : { 1.0, 2.0 }) {
                SCOPED_TRACE(ratio);
                const testsupport::DrawnFrame frame = testsupport::drawnFrame(*chart, ratio);
                EXPECT_EQ(frame.edgeColumns.size(), 1u) << ::testing::PrintToString(frame.edgeColumns);
                // The network chart's area, filled from zero, lies on its baseline.
                if (std::string_view(name) != "detail.networkChart") {
                    EXPECT_EQ(frame.baselineRows.size(), 1u) << ::testing::PrintToString(frame.baselineRows);
                }
                // The edge is the plot's: the first device pixel of it.
                const qreal plotLeft = chart->chart()->plotArea().left();
                if (!frame.edgeColumns.empty()) {
                    EXPECT_EQ(frame.edgeColumns.front(), static_cast<int>(std::floor(plotLeft * ratio + 1e-6)));
                }
            }
        }
    }
}

TEST_F(TimelineView, DetailOfImpossibleRowsAndAnEndStoredBeforeItsStart)
{
    // The clock went back during the incident: its end lies before its start.
    // A misread counter left rows that cannot be real, and evidence from them.
    const std::int64_t start = kNow - kHour;
    seed().incident({ .startedAt = start, .endedAt = start - 420, .kind = "cpu", .severity = 2,
                      .topCPUProcess = QStringLiteral("worker"), .topCPUUsage = 1e300, .peakCPU = 1e300,
                      .peakNetwork = 1e300, .minimumBattery = -5 });
    const double inf = std::numeric_limits<double>::infinity();
    seed().begin();
    for (std::int64_t t = start - 300; t <= start + 120; t += 10) {
        const bool impossible = t == start - 100 || t == start + 50;
        seed().sample({ .timestamp = t, .cpu = impossible ? (t < start ? inf : 1e300) : 60.0,
                        .memoryPressure = 40, .download = impossible ? 1e300 : 1'500'000.0,
                        .battery = impossible ? -5 : 70, .topCPUProcess = QStringLiteral("worker"),
                        .topCPUUsage = impossible ? 1e300 : 160.0 });
    }
    seed().commit();
    auto& view = open();
    IncidentDetailView* detail = view.detailView();
    ASSERT_TRUE(detail->incidentID());

    // Texts hold a stored figure to what it can be, or leave it out.
    QStringList cards;
    for (QWidget* card : detail->findChildren<QWidget*>("detail.metricCard"))
        cards << card->accessibleName();
    EXPECT_TRUE(cards.contains("Peak CPU, 100%")) << cards.join(" | ").toStdString();
    EXPECT_TRUE(cards.contains("Peak network, \u2014")) << cards.join(" | ").toStdString();
    EXPECT_TRUE(cards.contains("Lowest battery, 0%")) << cards.join(" | ").toStdString();
    const auto rows = detail->findChildren<QWidget*>("detail.processRow");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->accessibleName().contains("160.0% CPU")) << rows[0]->accessibleName().toStdString();

    // The charts leave gaps where the rows cannot be real, and fit the real
    // traffic; the recovery rule stands at the start, never before it, and
    // the start's annotation is whole.
    auto* resource = detail->findChild<ChartView*>("detail.resourceChart");
    const auto rules = resource->findChildren<RuleMark*>();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[1]->x(), static_cast<double>(start));
    EXPECT_EQ(rules[0]->x(), static_cast<double>(start));
    EXPECT_TRUE(resource->chart()->rect().contains(rules[0]->annotationRect()));
    auto* cpu = qobject_cast<QLineSeries*>(resource->chart()->series()[0]);
    ASSERT_NE(cpu, nullptr);
    int cpuPieces = 0;
    for (QAbstractSeries* series : resource->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(series);
        if (line && line->name() == "CPU" && line->count() > 0) {
            ++cpuPieces;
            for (const QPointF& p : line->points())
                EXPECT_EQ(p.y(), 60);
        }
    }
    EXPECT_EQ(cpuPieces, 3);
    auto* network = detail->findChild<ChartView*>("detail.networkChart");
    auto* rates = qobject_cast<QCategoryAxis*>(network->chart()->axes(Qt::Vertical).front());
    ASSERT_NE(rates, nullptr);
    EXPECT_GE(rates->max(), 1'500'000);
    EXPECT_LT(rates->max(), 4'000'000);
    for (const QString& label : rates->categoriesLabels())
        EXPECT_NE(label, "\u2014");
    EXPECT_EQ(detail->findChild<QLabel*>("detail.batteryCaption")->text(), "Battery held at 70%");
}

TEST_F(TimelineView, CopyPutsPlainTextAndEndsItsConfirmationWithTheView)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    auto& view = open();
    IncidentDetailView* detail = view.detailView();
    // The page is handed the desktop's reduce-motion switch as it reads now;
    // with it on, the confirmation below still shows at once.
    for (const bool reduced : { false, true }) {
        view.setReduceMotionSource([reduced] { return reduced; });
        view.render();
        EXPECT_EQ(detail->reduceMotion(), reduced);
    }
    auto* copy = detail->findChild<QPushButton*>("detail.copyButton");
    EXPECT_EQ(copy->text(), "Copy incident summary");
    QTest::mouseClick(copy, Qt::LeftButton);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->hasHtml());
    const auto incident = *view.viewModel().selectedIncident();
    EXPECT_EQ(copied->text(),
              IncidentNarrativeBuilder::build(incident, view.viewModel().samples(), m_clock.now(),
                                              SystemInfo::shared().logicalCores)
                  .shareableSummary());
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_TRUE(detail->copiedSummary());

    // The reset runs after two seconds: jump to it.
    auto resets = detail->findChildren<QTimer*>("detail.copyReset");
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0]->interval(), IncidentDetailView::copyConfirmationMs);
    resets[0]->setInterval(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(copy->text(), "Copy incident summary");

    // Closing the view ends a running confirmation and its timer.
    QTest::mouseClick(copy, Qt::LeftButton);
    view.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(detail->findChildren<QTimer*>("detail.copyReset").isEmpty());
    EXPECT_FALSE(detail->copiedSummary());
}

TEST_F(TimelineView, AlertControlsSnoozeAndResume)
{
    auto& view = open();
    auto* controls = find<QToolButton>("timeline.alertControls");
    EXPECT_EQ(controls->text(), "Controls");
    QMenu* menu = controls->menu();
    QAction* hour = nullptr;
    QAction* resume = nullptr;
    QAction* cpu = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == "Snooze for 1 hour")
            hour = action;
        if (action->text() == "Resume performance alerts")
            resume = action;
        if (action->text() == "CPU load")
            cpu = action;
    }
    ASSERT_TRUE(hour && resume && cpu);
    EXPECT_FALSE(resume->isVisible());
    EXPECT_TRUE(cpu->isChecked());
    cpu->trigger();
    EXPECT_FALSE(m_settings.settings->incidentCPUEnabled.get());

    hour->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(controls->text(), "Snoozed");
    EXPECT_TRUE(resume->isVisible());
    EXPECT_EQ(text("timeline.snoozeText"), "Alerts snoozed for 1h; incidents still record.");
    resume->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(controls->text(), "Controls");
    EXPECT_EQ(text("timeline.snoozeText"), "Similar recurrences are grouped; original records stay intact.");
    view.hide();
}

TEST_F(TimelineView, ShowsTheLoadingLookUntilTheStoreHasAnswered)
{
    for (const bool stored : { false, true }) {
        SCOPED_TRACE(stored ? "incidents stored" : "empty store");
        if (stored)
            seedCpuIncident(kNow - kHour, kNow - kHour + 600);
        HeldPool loads;
        loads.hold();
        IncidentTimelineView view(store(), *m_settings.settings, nullptr, loads.pool());
        view.resize(1120, 760);
        view.show();
        QCoreApplication::processEvents();
        view.render();
        auto* content = view.findChild<QStackedWidget*>("timeline.content");
        EXPECT_EQ(content->currentWidget()->objectName(), "timeline.loading");
        EXPECT_TRUE(content->currentWidget()->findChild<LoaderDots*>()->isVisible());
        EXPECT_EQ(view.findChild<QLabel*>("timeline.resultCount")->text(), ""); // never "0 results" yet
        if (!stored)
            testsupport::renderPicture(&view, QStringLiteral("timeline-loading"), QSize(1120, 760));

        // The incidents arrive; the selected group's samples are held back.
        QSignalSpy loaded(&view.viewModel(), &IncidentTimelineViewModel::incidentsLoaded);
        loads.release();
        loads.hold();
        ASSERT_TRUE(loaded.wait(5000));
        view.render();
        auto* pane = view.findChild<QStackedWidget*>("timeline.detailPane");
        if (stored) {
            EXPECT_EQ(content->currentWidget()->objectName(), "timeline.split");
            EXPECT_EQ(view.findChild<QLabel*>("timeline.resultCount")->text(), "1 result");
            // Not "Select an incident…": a group is selected, its page is on its way.
            EXPECT_EQ(pane->currentWidget()->objectName(), "timeline.detailLoading");
        } else {
            EXPECT_EQ(content->currentWidget()->objectName(), "timeline.emptyState");
            EXPECT_EQ(view.findChild<QLabel*>("timeline.resultCount")->text(), "0 results");
        }
        loads.release();
        waitIdle(view.viewModel());
        QCoreApplication::processEvents();
        view.render();
        if (stored) {
            EXPECT_EQ(pane->currentWidget(), view.detailView());
            // A refresh later keeps what is shown while it runs.
            loads.hold();
            view.viewModel().refresh();
            view.render();
            EXPECT_EQ(content->currentWidget()->objectName(), "timeline.split");
            EXPECT_EQ(pane->currentWidget(), view.detailView());
            loads.release();
            waitIdle(view.viewModel());
        }
    }
}

TEST_F(TimelineView, CtrlRRefreshesWhereverTheFocusIsInItsWindowWhileShown)
{
    // As in a window whose sidebar took the focus with a click.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* sidebar = new QLineEdit;
    row->addWidget(sidebar);
    auto* timeline = new IncidentTimelineView(store(), *m_settings.settings);
    row->addWidget(timeline, 1);
    window.resize(1400, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    waitIdle(timeline->viewModel());
    QCoreApplication::processEvents();
    timeline->render();
    ASSERT_EQ(timeline->findChild<QStackedWidget*>("timeline.content")->currentWidget()->objectName(),
              "timeline.emptyState");

    seed().incident({ .startedAt = kNow - 600, .kind = "memory", .severity = 1 });
    sidebar->setFocus();
    ASSERT_TRUE(sidebar->hasFocus());
    QTest::keyClick(sidebar, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(timeline->viewModel().isLoading());
    waitIdle(timeline->viewModel());
    QCoreApplication::processEvents();
    timeline->render();
    EXPECT_EQ(timeline->findChild<QLabel*>("timeline.resultCount")->text(), "1 result");

    // Another section shown in its place: the hidden view does not answer.
    timeline->hide();
    QTest::keyClick(sidebar, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(timeline->viewModel().isLoading());
}

TEST_F(TimelineView, ResetIsInTheAccentColour)
{
    auto& view = open();
    auto* search = find<QLineEdit>("timeline.searchField");
    QTest::keyClicks(search, "cc");
    settle();
    auto* reset = find<QPushButton>("timeline.resetButton");
    ASSERT_TRUE(reset->isVisible());
    const QRect area(reset->mapTo(&view, QPoint(0, 0)), reset->size());
    for (const bool dark : { false, true }) {
        const QImage picture = testsupport::renderWidget(&view, dark);
        const QColor accent = NamedColors::resolve(NamedColor::Accent, dark);
        // Its text is drawn in the accent: some pixel of it is the accent itself.
        int near = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                        + std::abs(c.blue() - accent.blue()) < 24)
                    ++near;
            }
        EXPECT_GT(near, 3) << (dark ? "dark" : "light");
    }
}

TEST_F(TimelineView, HeroBadgeTextIsInTheLabelColourAfterATintedDot)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    auto& view = open();
    auto* badge = view.detailView()->findChild<CapsuleBadge*>("detail.statusBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->spec().text, "Critical");
    EXPECT_EQ(badge->spec().symbol, "circle.fill");
    EXPECT_EQ(badge->spec().symbolPoints, 7);
    EXPECT_EQ(badge->spec().color, ViewColor(NamedColor::Red));
    EXPECT_EQ(badge->accessibleName(), "Severity Critical");
    const QRect area(badge->mapTo(&view, QPoint(0, 0)), badge->size());
    for (const bool dark : { false, true }) {
        const QImage picture = testsupport::renderWidget(&view, dark);
        // The fill in the middle of the capsule's top, and the text right of
        // the dot: its strongest pixel reads like body text, not like the tint.
        const QColor fill = picture.pixelColor(area.center().x(), area.top() + 2);
        double best = 1;
        for (int y = area.top() + 3; y < area.bottom() - 2; ++y)
            for (int x = area.left() + 9 + 7 + 5; x < area.right() - 9; ++x)
                best = std::max(best, contrast(picture.pixelColor(x, y), fill));
        EXPECT_GE(best, 7) << (dark ? "dark" : "light");
        // The dot stays in the tint.
        const QColor dot = picture.pixelColor(area.left() + 9 + 3, area.center().y());
        const QColor red = NamedColors::resolve(NamedColor::Red, dark);
        EXPECT_LT(std::abs(dot.red() - red.red()) + std::abs(dot.green() - red.green()) + std::abs(dot.blue() - red.blue()),
                  60)
            << (dark ? "dark" : "light");
    }
}

TEST_F(TimelineView, OpenSystemMonitorStartsTheDesktopsMonitorOrTheOwnProcessList)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    auto& view = open();
    auto* button = view.detailView()->findChild<QPushButton*>("detail.openMonitorButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Open System Monitor");
    EXPECT_TRUE(button->isVisible());
    // A monitor that starts is all; without one, the All Processes window
    // opens instead. Either way the page stays as it was.
    for (const bool started : { false, true }) {
        int launches = 0;
        int ownLists = 0;
        view.detailView()->setMonitorLauncher([&launches, started] {
            ++launches;
            return started;
        });
        view.detailView()->setProcessesOpener([&ownLists] { ++ownLists; });
        const auto region = currentRegion();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(launches, 1);
        EXPECT_EQ(ownLists, started ? 0 : 1) << started;
        EXPECT_EQ(currentRegion(), region);
        EXPECT_TRUE(button->isEnabled());
    }
    view.detailView()->setMonitorLauncher({});
    view.detailView()->setProcessesOpener({});
}

} // namespace

TEST_F(TimelineView, RangePickerAndSearchFieldAreNamedByTheirLabels)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    open();
    auto* range = find<QComboBox>("timeline.timeRange");
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(range);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->role(), QAccessible::ComboBox);
    EXPECT_EQ(picker->text(QAccessible::Name), QStringLiteral("Incident time range"));
    EXPECT_EQ(picker->text(QAccessible::Value), range->currentText());
    EXPECT_FALSE(range->currentText().isEmpty());
    QAccessibleInterface* search = QAccessible::queryAccessibleInterface(find<QLineEdit>("timeline.searchField"));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->role(), QAccessible::EditableText);
    EXPECT_EQ(search->text(QAccessible::Name), QStringLiteral("Search incidents or processes"));
}

TEST_F(TimelineView, OpensWithTheKeyboardOnItsFirstStopAndTheSearchFieldShowsItsRingUnlessItsWindowHasItElsewhere)
{
    IncidentTimelineView& view = open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Where reading begins: the header's first control, showing that it
    // has the keyboard.
    auto* controls = find<QToolButton>("timeline.alertControls");
    EXPECT_EQ(QApplication::focusWidget(), controls);
    const QImage focused = controls->grab().toImage();
    // The search frame draws the ring around the field.
    auto* search = find<QLineEdit>("timeline.searchField");
    QWidget* frame = find<QWidget>("timeline.search");
    const QPoint edge(frame->width() / 2, 1);
    const QColor unringed = frame->grab().toImage().pixelColor(edge);
    search->setFocus(Qt::TabFocusReason);
    EXPECT_NE(frame->grab().toImage().pixelColor(edge), unringed);
    EXPECT_NE(controls->grab().toImage(), focused);
    find<QPushButton>("timeline.refreshButton")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(frame->grab().toImage().pixelColor(edge), unringed);

    // Shown inside a window whose keyboard is elsewhere, it takes nothing.
    const Section section = openAsSection();
    EXPECT_EQ(QApplication::focusWidget(), section.sidebar);
}

TEST_F(TimelineView, TabFollowsTheLayoutFromTheHeaderDownThroughTheListAndTheDetail)
{
    seedCpuIncident(kNow - 2 * kHour, kNow - 2 * kHour + 600);
    IncidentTimelineView& view = open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    waitLinedUp(view);
    // Every stop Tab reaches from the one the window opens on, until it is
    // back there, and what Shift+Tab reaches going the other way.
    const auto walk = [](Qt::KeyboardModifiers modifiers) {
        QStringList stops;
        QWidget* first = QApplication::focusWidget();
        QWidget* at = first;
        do {
            stops << at->objectName();
            QTest::keyClick(at, Qt::Key_Tab, modifiers);
            at = QApplication::focusWidget();
        } while (at && at != first && stops.size() < 40);
        return stops.join(QStringLiteral(", ")).toStdString();
    };
    const QStringList header { "timeline.alertControls", "timeline.refreshButton" };
    const QStringList content { "timeline.incidentList", "incidentDetail", "detail.openMonitorButton",
                                "detail.copyButton", "detail.dismissButton" };
    const QStringList order = header + QStringList { "timeline.searchField", "timeline.timeRange",
                                                     "timeline.filtersMenu" } + content;
    EXPECT_EQ(walk(Qt::NoModifier), order.join(QStringLiteral(", ")).toStdString());
    // Backwards from the first stop: the last of the detail, and so on up.
    QStringList backwards = order.mid(1);
    std::reverse(backwards.begin(), backwards.end());
    backwards.prepend(order.first());
    EXPECT_EQ(walk(Qt::ShiftModifier), backwards.join(QStringLiteral(", ")).toStdString());

    // A filter shows Reset: it comes after Filters, before the list.
    QTest::keyClicks(find<QLineEdit>("timeline.searchField"), QStringLiteral("cc1"));
    settle();
    ASSERT_TRUE(find<QPushButton>("timeline.resetButton")->isVisible());
    find<QToolButton>("timeline.alertControls")->setFocus(Qt::TabFocusReason);
    const QStringList filtered = header
        + QStringList { "timeline.searchField", "timeline.timeRange", "timeline.filtersMenu", "timeline.resetButton" }
        + content;
    EXPECT_EQ(walk(Qt::NoModifier), filtered.join(QStringLiteral(", ")).toStdString());
}

TEST_F(TimelineView, KeyboardArrivingInTheListShowsTheRowItIsOn)
{
    seedCpuIncident(kNow - 2 * kHour, kNow - 2 * kHour + 600);
    IncidentTimelineView& view = open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* list = find<QListView>("timeline.incidentList");
    ASSERT_EQ(list->model()->rowCount(), 1);
    ASSERT_EQ(list->currentIndex().row(), 0);
    const QRect row = list->visualRect(list->currentIndex());
    // Just outside the selected row's fill, where the ring goes.
    const QPoint edge(row.center().x(), row.top() + 1);
    const QColor unfocused = list->viewport()->grab().toImage().pixelColor(edge);
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(list->viewport()->grab().toImage().pixelColor(edge), unfocused);
    // And it goes with the keyboard.
    find<QLineEdit>("timeline.searchField")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(edge), unfocused);
}

TEST_F(TimelineView, ItsMenusOpenOnTheirCurrentItemAndACopyIsSaid)
{
    seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    auto& view = open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    testsupport::AccessibleEventLog reader; // a screen reader listens

    // Filters: on its first entry, whose submenu stays closed; the switches'
    // menu on its first switch.
    struct Case {
        const char* button;
        QString item;
    } const cases[] = { { "timeline.filtersMenu", QStringLiteral("Category") },
                        { "timeline.alertControls", QStringLiteral("CPU load") } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QMenu* menu = find<QToolButton>(c.button)->menu();
        menu->popup(view.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->activeAction(); }, 5000));
        EXPECT_EQ(menu->activeAction()->text(), c.item);
        for (QMenu* submenu : menu->findChildren<QMenu*>())
            EXPECT_FALSE(submenu->isVisible());
        menu->hide();
    }

    auto* copy = view.detailView()->findChild<QPushButton*>("detail.copyButton");
    copy->setFocus(Qt::TabFocusReason);
    QTest::keyClick(copy, Qt::Key_Space);
    EXPECT_EQ(testsupport::shownAnnouncements(&view), QStringList { QStringLiteral("Copied") });
}

TEST_F(TimelineView, OnAScreenFarSmallerThanItsLeastSizeTheHeaderAndFiltersKeepTheirTextsApart)
{
    // A 1024 by 600 screen at twice the pixels to the point, less a panel:
    // the window is capped far below the view's least size, and what gives
    // way is the list and the detail, which scroll.
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    IncidentTimelineView& view = open();
    view.setMinimumSize(500, 240);
    view.resize(500, 240);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.size() == QSize(500, 240); }, 2000));
    const auto rectOf = [&view](QWidget* widget) { return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size()); };
    const auto label = [this](const char* name) {
        auto* widget = find<QLabel>(name);
        return widget;
    };
    QLabel* title = label("timeline.title");
    QLabel* subtitle = label("timeline.subtitle");
    // Each text has the height its lines take at its width.
    for (QLabel* text : { title, subtitle }) {
        SCOPED_TRACE(text->objectName().toStdString());
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    }
    EXPECT_LE(rectOf(title).bottom(), rectOf(subtitle).top());
    EXPECT_LE(rectOf(find("timeline.header")).bottom(), rectOf(find("timeline.filterBar")).top());
    EXPECT_LE(rectOf(subtitle).bottom(), rectOf(find("timeline.header")).bottom());
    const QRect search = rectOf(find("timeline.search"));
    EXPECT_EQ(search.height(), 30);
    EXPECT_LE(search.bottom(), rectOf(find("timeline.filterBar")).bottom());
}

// The count follows every keystroke of a search, and the alert controls
// read "Snoozed" while alerts are snoozed: at any width the count and the
// controls keep their places, so the header keeps its height and the filter
// bar below its place, and nothing lies past the pane.
TEST_F(TimelineView, TheHeaderKeepsItsLinesWhateverTheCountAndTheControlsSay)
{
    for (int i = 1; i <= 12; ++i) {
        const QString name = QStringLiteral("tool-%1").arg(i, 2, 10, QLatin1Char('0'));
        seed().incident({ .startedAt = kNow - i * 8 * kHour, .endedAt = kNow - i * 8 * kHour + 300, .kind = "cpu",
                          .severity = 2, .topCPUProcess = name, .topCPUUsage = 90 });
    }
    IncidentTimelineView& view = open();
    view.setMinimumSize(0, 0);
    struct Step {
        const char* search;
        bool snoozed;
        const char* count;
    };
    const Step steps[] = {
        { "", false, "12 results" },   { "tool-07", false, "1 result" }, { "nothing", false, "0 results" },
        { "tool-1", true, "3 results" }, { "", true, "12 results" },     { "tool-07", false, "1 result" },
    };
    auto* search = find<QLineEdit>("timeline.searchField");
    QLabel* count = find<QLabel>("timeline.resultCount");
    const QList<const QWidget*> watched { find("timeline.header"), find("timeline.filterBar"), count,
                                          find("timeline.alertControls"), find("timeline.refreshButton") };
    for (const int width : { 512, 760, 1120 }) {
        SCOPED_TRACE(width);
        view.resize(width, 700);
        std::optional<QList<QRect>> first;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.search);
            // As typed: the whole search replaced.
            search->selectAll();
            QTest::keyClick(search, Qt::Key_Delete);
            QTest::keyClicks(search, QString::fromLatin1(step.search));
            if (step.snoozed)
                m_settings.settings->snoozePerformanceAlerts(3600);
            else
                m_settings.settings->resumePerformanceAlerts();
            settle();
            const auto places = testsupport::settledPlaces(&view, watched, [&] {
                return count->text() == QLatin1String(step.count)
                    && find<QToolButton>("timeline.alertControls")->text() == (step.snoozed ? "Snoozed" : "Controls");
            });
            ASSERT_TRUE(places.has_value()) << count->text().toStdString();
            for (qsizetype i = 2; i < places->size(); ++i)
                EXPECT_TRUE(view.rect().contains(places->at(i))) << watched[i]->objectName().toStdString();
            // The filter bar's top, whatever its own height (Reset comes
            // with a search).
            QList<QRect> placed = *places;
            placed[1].setHeight(0);
            if (!first)
                first = placed;
            EXPECT_EQ(placed, *first) << "header, filter bar, count, controls, Refresh";
        }
    }
}

TEST_F(TimelineView, InAShortNarrowPaneTheListAndTheDetailKeepRoomAndThePageScrollsToThem)
{
    // The window on a 1024 by 600 screen at twice the pixels to the point,
    // and the Center's pane there: shorter than the header, the filters and
    // a few rows of the list and the detail.
    seedCpuIncident(kNow - kHour, kNow - kHour + 600);
    IncidentTimelineView& view = open();
    view.setMinimumSize(0, 0);
    view.viewModel().setSelectedIncidentID(view.viewModel().historyGroups()[0].id());
    const struct {
        QSize size;
        bool beside;
    } cases[] = { { QSize(508, 268), true }, { QSize(317, 268), false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.size));
        view.resize(c.size);
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.size() == c.size; }, 2000));
        QCoreApplication::processEvents();
        auto* scroll = find<QScrollArea>("timeline.scroll");
        QWidget* page = scroll->widget();
        const auto rectOf = [page](QWidget* widget) { return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()); };
        // Nothing past the page's right edge, which cannot scroll sideways.
        EXPECT_LE(page->width(), scroll->viewport()->width());
        for (const char* name : { "timeline.refreshButton", "timeline.alertControls", "timeline.search",
                                  "timeline.incidentList", "incidentDetail" }) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(page->rect().contains(rectOf(find(name))));
        }
        const QRect list = rectOf(find("timeline.incidentList"));
        const QRect detail = rectOf(find("incidentDetail"));
        EXPECT_GE(list.height(), 90);
        EXPECT_GE(detail.height(), 90);
        EXPECT_FALSE(list.intersects(detail));
        EXPECT_EQ(detail.left() > list.right(), c.beside);
        // The page is taller than the pane: it scrolls down to the detail.
        EXPECT_GE(scroll->verticalScrollBar()->maximum(), detail.bottom() - scroll->viewport()->height() + 1);
    }
}

// What the content region shows in place of the list, and the detail pane in
// place of an incident's page, is heard with the header's first control as
// the keyboard arrives, and told where it comes while the keyboard is
// elsewhere (typing a search that finds nothing); with an incident shown the
// control reads as it always did.
TEST_F(TimelineView, WhatIsShownInPlaceOfTheListIsHeardWithTheFirstControlAndToldAsItComes)
{
    testsupport::AccessibleEventLog reader;
    const QString controls = QStringLiteral("Incident recording and performance alert controls Choose which incidents "
                                            "are recorded or temporarily silence performance notifications.");
    {
        // Nothing stored, in its own window: the keyboard starts on the
        // control that says it. Nothing more is told, unless the keyboard
        // came there before the store answered: then the text is told once
        // as it comes.
        auto& view = open();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        auto* first = find<QToolButton>("timeline.alertControls");
        ASSERT_EQ(QApplication::focusWidget(), first);
        const QString nothingRecorded = QStringLiteral("No sustained slowdowns recorded. Corvanta records an incident "
                                                       "only after CPU load, ")
            + RunningSystem::name()
            + QStringLiteral("-reported memory pressure, or thermal pressure remains elevated long enough to be "
                             "meaningful. Brief spikes are intentionally ignored.");
        EXPECT_EQ(testsupport::heardOnArrival(first), controls + QLatin1Char(' ') + nothingRecorded);
        const QStringList told = testsupport::shownAnnouncements(&view);
        EXPECT_TRUE(told.isEmpty() || told == QStringList { nothingRecorded }) << told.join(QLatin1Char('|')).toStdString();
        m_view.reset();
    }

    seedCpuIncident(kNow - kHour, kNow - kHour + 300);
    auto& view = open();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* first = find<QToolButton>("timeline.alertControls");
    EXPECT_EQ(testsupport::heardOnArrival(first), controls);

    // A search that finds nothing, typed where the keyboard is.
    auto* search = find<QLineEdit>("timeline.searchField");
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(search, QStringLiteral("no such process"));
    settle();
    ASSERT_EQ(currentRegion(), find("timeline.noMatchesState"));
    const QString noMatches = QStringLiteral(
        "No incidents match these filters. Try a wider time range, another category, or clear the search.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(&view).isEmpty(); }, 5000));
    EXPECT_EQ(testsupport::shownAnnouncements(&view), QStringList { noMatches });
    EXPECT_EQ(testsupport::heardOnArrival(first), controls + QLatin1Char(' ') + noMatches);

    // The list back; then no incident chosen, the detail pane's own text.
    search->clear();
    QTest::keyClicks(search, QStringLiteral("cc1"));
    settle();
    ASSERT_EQ(currentRegion(), find("timeline.split"));
    EXPECT_EQ(testsupport::heardOnArrival(first), controls);
    find<QListView>("timeline.incidentList")->selectionModel()->clearSelection();
    settle();
    const QString choose = QStringLiteral("Select an incident to inspect its evidence.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::shownAnnouncements(&view).size() == 2; }, 5000));
    EXPECT_EQ(testsupport::shownAnnouncements(&view).last(), choose);
    EXPECT_EQ(testsupport::heardOnArrival(first), controls + QLatin1Char(' ') + choose);
}

// As a section of another window chosen while the keyboard stays in that
// window's sidebar, the timeline tells what it shows in place of the list
// once its incidents are loaded.
TEST_F(TimelineView, AsASectionChosenFromASidebarItTellsWhatItShowsInPlaceOfTheList)
{
    testsupport::AccessibleEventLog reader;
    const Section section = openAsSection();
    QWidget* window = section.window.get();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !testsupport::shownAnnouncements(window).isEmpty(); }, 5000));
    EXPECT_TRUE(testsupport::shownAnnouncements(window).first().startsWith(
        QStringLiteral("No sustained slowdowns recorded. Corvanta records an incident only after")));
    EXPECT_EQ(testsupport::shownAnnouncements(window).size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), section.sidebar);
}

} // namespace incidenttimelineviewtest
