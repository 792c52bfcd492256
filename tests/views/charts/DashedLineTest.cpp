// Dashed lines drawn dash by dash: the pieces, and the series they stand in
// for.
#include "app/AppAppearance.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"
#include "views/charts/DashedLine.h"

#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

double length(const QPolygonF& piece)
{
    double total = 0;
    for (qsizetype i = 1; i < piece.size(); ++i)
        total += std::hypot(piece[i].x() - piece[i - 1].x(), piece[i].y() - piece[i - 1].y());
    return total;
}

} // namespace

TEST(DashedLine, SplitsALineIntoItsOnPiecesAcrossCorners)
{
    const QList<qreal> pattern { 5, 3 };
    // A straight 20-pixel line: 5 on, 3 off, 5 on, 3 off, 4 on.
    {
        const auto pieces = DashedLine::split(QPolygonF { { 0, 0 }, { 20, 0 } }, pattern);
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_EQ(pieces[0], (QPolygonF { { 0, 0 }, { 5, 0 } }));
        EXPECT_EQ(pieces[1], (QPolygonF { { 8, 0 }, { 13, 0 } }));
        EXPECT_EQ(pieces[2], (QPolygonF { { 16, 0 }, { 20, 0 } }));
    }
    // The pattern runs on around a corner: the second dash turns with the
    // line and keeps its full length.
    {
        const auto pieces = DashedLine::split(QPolygonF { { 0, 0 }, { 10, 0 }, { 10, 10 } }, pattern);
        ASSERT_EQ(pieces.size(), 3);
        EXPECT_EQ(pieces[1], (QPolygonF { { 8, 0 }, { 10, 0 }, { 10, 3 } }));
        EXPECT_DOUBLE_EQ(length(pieces[1]), 5);
        EXPECT_EQ(pieces[2], (QPolygonF { { 10, 6 }, { 10, 10 } }));
    }
    // An offset starts inside the pattern: 6 pixels in is 2 into the gap.
    {
        const auto pieces = DashedLine::split(QPolygonF { { 0, 0 }, { 10, 0 } }, pattern, 6);
        EXPECT_EQ(pieces, QList<QPolygonF> { (QPolygonF { { 2, 0 }, { 7, 0 } }) });
    }
    // Repeated points add nothing; a pattern that cannot dash gives the
    // whole line, and a single point gives nothing.
    const QPolygonF line { { 0, 0 }, { 4, 0 }, { 4, 0 }, { 9, 0 } };
    const auto pieces = DashedLine::split(line, pattern);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].back(), QPointF(5, 0));
    EXPECT_EQ(pieces[1].front(), QPointF(8, 0));
    for (const QList<qreal>& unusable : { QList<qreal> {}, QList<qreal> { 5 }, QList<qreal> { 0, 0 },
                                          QList<qreal> { 5, -1 }, QList<qreal> { 5, qQNaN() } })
        EXPECT_EQ(DashedLine::split(line, unusable), QList<QPolygonF> { line });
    EXPECT_TRUE(DashedLine::split(QPolygonF { { 3, 3 } }, pattern).isEmpty());
}

TEST(DashedLine, DrawsTheSeriesInItsPenAndKeepsItsLegendEntry)
{
    constexpr double kStart = 1765800000;
    auto view = std::make_unique<ChartView>();
    view->setPalette(AppAppearance::palette(false));
    auto* x = new DateAxis(*view);
    auto* y = new ValueAxis(*view);
    x->setSpan(kStart, kStart + 100);
    y->setFixedRange(0, 100);
    auto* series = new QLineSeries;
    series->setName(QStringLiteral("Estimated memory pressure"));
    view->chart()->addSeries(series);
    series->attachAxis(x->axis());
    series->attachAxis(y->axis());
    QPen pen(QColor(52, 199, 89), 2);
    pen.setDashPattern({ 2.5, 1.5 }); // 5 on, 3 off
    series->setPen(pen);
    view->chart()->legend()->setVisible(true);
    series->replace({ { kStart, 50 }, { kStart + 100, 50 } });
    auto* dashed = new DashedLine(*view, *series);
    view->resize(600, 200);
    view->show();
    view->chart()->resize(view->size());
    QApplication::processEvents();

    // The chart no longer draws the series itself; its legend entry stays,
    // in the series' colour.
    EXPECT_EQ(series->opacity(), 0);
    const auto markers = view->chart()->legend()->markers(series);
    ASSERT_EQ(markers.size(), 1);
    EXPECT_TRUE(markers.front()->isVisible());
    EXPECT_EQ(markers.front()->brush().color(), pen.color());

    // Dashes of 5 and gaps of 3 pixels along the plot's width, at its middle.
    const QRectF plot = view->chart()->plotArea();
    auto dashes = dashed->dashes();
    ASSERT_GT(dashes.size(), 10);
    EXPECT_NEAR(dashes.size(), plot.width() / 8, 1);
    EXPECT_NEAR(length(dashes[1]), 5, 1e-6);
    EXPECT_NEAR(dashes[1].front().x() - dashes[0].back().x(), 3, 1e-6);
    EXPECT_NEAR(dashes[0].front().y(), plot.center().y(), 0.5);

    // And on the screen, in the series' colour: a 2-pixel line covers at
    // least one pixel of its column whole.
    const QPoint middle = view->mapFromScene(view->chart()->mapToScene(dashes[3].front() + QPointF(2, 0)));
    const auto drawnAt = [&](const QImage& picture) {
        for (int dy = -2; dy <= 2; ++dy)
            if (picture.pixelColor(middle + QPoint(0, dy)).rgb() == pen.color().rgb())
                return true;
        return false;
    };
    EXPECT_TRUE(drawnAt(view->grab().toImage()));

    // New points, and the plot's new size, are followed.
    series->replace({ { kStart, 0 }, { kStart + 100, 100 } });
    dashes = dashed->dashes();
    ASSERT_FALSE(dashes.isEmpty());
    EXPECT_NEAR(dashes.front().front().y(), plot.bottom(), 0.5);
    view->resize(900, 200);
    view->chart()->resize(view->size());
    QApplication::processEvents();
    EXPECT_GT(dashed->dashes().back().back().x(), plot.right() + 200);

    // A hidden series hides its dashes too.
    series->replace({ { kStart, 50 }, { kStart + 100, 50 } });
    view->resize(600, 200);
    view->chart()->resize(view->size());
    QApplication::processEvents();
    ASSERT_TRUE(drawnAt(view->grab().toImage()));
    series->setVisible(false);
    EXPECT_FALSE(drawnAt(view->grab().toImage()));
}
