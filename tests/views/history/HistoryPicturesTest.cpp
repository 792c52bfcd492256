/*
 * Renders the history view against shared seeded history and checks that light and dark pictures
 * were really painted. The fixture seeds the database once per suite. `load` sizes and shows the
 * view, then waits for its first load and again after switching the time range. The tests hover a
 * chart at a loaded timestamp, select a seeded session by id, or use a fresh empty database, then
 * save pictures. Session mode also counts label ink beside and below each chart's plot.
 */
#include "SeededHistory.h"
#include "support/ViewPictures.h"
#include "views/history/HistoryChart.h"
#include "views/history/HistoryView.h"
#include "views/history/SessionRow.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QChart>
#include <gtest/gtest.h>

using historyseed::kNow;
using historytest::SeededHistory;

namespace {

class HistoryPicturesTest : public ::testing::Test {
protected:
    // Builds the shared seeded history once for the whole suite, so each test reuses it rather
    // than writing a month of rows again.
    static void SetUpTestSuite() { SeededHistory::shared(); }

    void load(HistoryView& view, TimeRange range)
    {
        view.resize(kSize);
        view.show();
        // The first wait covers the load started by showing the view; the second makes sure the
        // pictures show the range just selected.
        view.model().waitForLoad();
        view.model().setSelectedRange(range);
        view.model().waitForLoad();
    }

    static void expectPainted(const testsupport::Pictures& pictures)
    {
        EXPECT_FALSE(pictures.light.isNull());
        EXPECT_FALSE(pictures.dark.isNull());
        // Light and dark pictures differing at one pixel shows that the theme reached the
        // painting.
        EXPECT_NE(pictures.light.pixel(10, 10), pictures.dark.pixel(10, 10));
    }

    static constexpr QSize kSize { 860, 1560 };
    // Fixed at the seed's `kNow`, so the view's "now" lines up with the seeded rows.
    testsupport::FakeClock clock { QDateTime::fromSecsSinceEpoch(kNow, Qt::UTC) };
};

} // namespace

TEST_F(HistoryPicturesTest, OneHourWithAHoveredChart)
{
    HistoryView view(HistoryView::Services { SeededHistory::shared().database() });
    load(view, TimeRange::hour1);
    // Hovers the timestamp of a loaded row; this needs at least 201 rows in the hour.
    const int64_t row = view.model().timestamps()[200];
    view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(row), HoveredChartType::network);
    expectPainted(testsupport::renderPicture(&view, QStringLiteral("history-1h"), kSize));
}

TEST_F(HistoryPicturesTest, ThirtyDays)
{
    HistoryView view(HistoryView::Services { SeededHistory::shared().database() });
    load(view, TimeRange::days30);
    const int64_t row = view.model().timestamps()[1000];
    view.model().hoverMoved(QDateTime::fromSecsSinceEpoch(row), HoveredChartType::memory);
    expectPainted(testsupport::renderPicture(&view, QStringLiteral("history-30d"), kSize));
}

TEST_F(HistoryPicturesTest, SessionMode)
{
    HistoryView view(HistoryView::Services { SeededHistory::shared().database() });
    load(view, TimeRange::hour1);
    for (SessionRow* row : view.findChildren<SessionRow*>())
        if (row->session().id == SeededHistory::shared().nightRunId)
            view.model().selectSession(row->session());
    view.model().waitForLoad();
    // Without a selected session, the label checks below would test range mode instead.
    ASSERT_TRUE(view.model().selectedSession());
    const testsupport::Pictures pictures = testsupport::renderPicture(&view, QStringLiteral("history-session"), kSize);
    expectPainted(pictures);

    // Every chart's labels are drawn for the session's span and values: ink
    // left of the plot and under it.
    for (HistoryChart* chart : view.findChildren<HistoryChart*>()) {
        // The plot area is in chart coordinates, so it is moved into view coordinates to match the
        // picture's pixels.
        const QRect plot = chart->chart()->plotArea().toRect().translated(chart->mapTo(&view, QPoint()));
        const QRect box(chart->mapTo(&view, QPoint()), chart->size());
        // The background is sampled one pixel inside the chart's top-left corner.
        const QRgb background = pictures.light.pixel(box.left() + 1, box.top() + 1);
        const auto inked = [&](const QRect& band) {
            int count = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    count += pictures.light.pixel(x, y) != background;
            return count;
        };
        // The band runs from the chart's left edge to 4 px before the plot, over the plot's
        // height; more than 30 off-background pixels count as drawn value labels.
        EXPECT_GT(inked(QRect(QPoint(box.left(), plot.top()), QPoint(plot.left() - 4, plot.bottom()))), 30)
            << qPrintable(chart->objectName()) << " value labels";
        // This band runs from 4 px under the plot to the chart's bottom, across the plot's width,
        // and checks for time labels.
        EXPECT_GT(inked(QRect(QPoint(plot.left(), plot.bottom() + 4), QPoint(plot.right(), box.bottom()))), 30)
            << qPrintable(chart->objectName()) << " time labels";
    }
}

TEST_F(HistoryPicturesTest, EmptyStates)
{
    QTemporaryDir folder;
    // A fresh database in a temporary folder holds no rows, so the range view draws its empty
    // state.
    DatabaseManager empty(folder.filePath(QStringLiteral("history.sqlite")));
    HistoryView view(HistoryView::Services { empty });
    load(view, TimeRange::hour1);
    expectPainted(testsupport::renderPicture(&view, QStringLiteral("history-empty"), QSize(800, 650)));

    HistoryView session(HistoryView::Services { SeededHistory::shared().database() });
    load(session, TimeRange::hour1);
    for (SessionRow* row : session.findChildren<SessionRow*>())
        if (row->session().id == SeededHistory::shared().emptyRunId)
            session.model().selectSession(row->session());
    session.model().waitForLoad();
    expectPainted(testsupport::renderPicture(&session, QStringLiteral("history-empty-session"), QSize(800, 650)));
}
