// The chart helpers read back from the chart itself: series, axes, rules and
// the hover box, in light and dark.
#include "app/AppAppearance.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"
#include "views/charts/HoverRule.h"
#include "views/charts/RuleMark.h"
#include "views/charts/SmoothSeries.h"
#include "support/ChartPictures.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

constexpr std::int64_t kStart = 1765800000; // whole seconds since 1970

struct Chart {
    std::unique_ptr<ChartView> view = std::make_unique<ChartView>();
    DateAxis* x = new DateAxis(*view);
    ValueAxis* y = new ValueAxis(*view);

    Chart()
    {
        view->setPalette(AppAppearance::palette(false));
        view->resize(600, 200);
        view->show();
        layout();
    }
    void layout()
    {
        // Lays the chart out now rather than on the next event loop turn.
        view->chart()->resize(view->size());
        QApplication::processEvents();
    }
};

QList<QPointF> load(std::initializer_list<double> values, int stepSeconds = 10)
{
    QList<QPointF> out;
    int i = 0;
    for (const double v : values)
        out << QPointF(kStart + stepSeconds * i++, v);
    return out;
}

} // namespace

TEST(SmoothSeries, AreaIsFilledFromZeroUnderItsOwnLine)
{
    Chart chart;
    SmoothSeriesStyle style;
    style.color = NamedColor::Cyan;
    style.fill = SmoothSeriesStyle::Fill::Gradient;
    SmoothSeries download(*chart.view, QStringLiteral("Download"), style, chart.x->axis(), chart.y->axis());
    style.color = NamedColor::Purple;
    SmoothSeries upload(*chart.view, QStringLiteral("Upload"), style, chart.x->axis(), chart.y->axis());
    download.setPoints(load({ 500, 800, 300 }));
    upload.setPoints(load({ 100, 50, 700 }));
    chart.x->setSpan(kStart, kStart + 20);

    // Area, then line, for each: the line is drawn over its area.
    const QList<QAbstractSeries*> series = chart.view->chart()->series();
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(series[0], download.area());
    EXPECT_EQ(series[1], download.line());
    for (const SmoothSeries* s : { &download, &upload }) {
        ASSERT_NE(s->area(), nullptr);
        EXPECT_EQ(s->area()->upperSeries(), s->line());
        // Never stacked: each lower edge lies at zero under the whole line.
        const QList<QPointF> lower = s->area()->lowerSeries()->points();
        ASSERT_EQ(lower.size(), 2);
        EXPECT_EQ(lower[0], QPointF(kStart, 0));
        EXPECT_EQ(lower[1], QPointF(kStart + 20, 0));
        EXPECT_EQ(s->area()->pen().style(), Qt::NoPen);
        EXPECT_EQ(s->area()->attachedAxes().size(), 2);
        EXPECT_EQ(s->line()->attachedAxes().size(), 2);
    }
    // The upload line is its own data, not added onto the download.
    EXPECT_EQ(upload.line()->points().front(), QPointF(kStart, 100));
    EXPECT_EQ(upload.line()->points().back(), QPointF(kStart + 20, 700));

    // A gradient over the area itself, 40 % at the top to 1 % at zero.
    const QGradient* gradient = download.area()->brush().gradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->coordinateMode(), QGradient::ObjectBoundingMode);
    const QGradientStops stops = gradient->stops();
    ASSERT_EQ(stops.size(), 2);
    const QColor cyan = NamedColors::resolve(NamedColor::Cyan, false);
    EXPECT_EQ(stops[0].second.rgb(), cyan.rgb());
    EXPECT_NEAR(stops[0].second.alphaF(), 0.4, 0.01);
    EXPECT_NEAR(stops[1].second.alphaF(), 0.01, 0.005);

    // The area has no entry of its own in a legend.
    for (QLegendMarker* marker : chart.view->chart()->legend()->markers(download.area()))
        EXPECT_FALSE(marker->isVisible());
}

TEST(SmoothSeries, LineIsSampledForThePlotWidthAndStaysInsideTheData)
{
    Chart chart;
    SmoothSeries cpu(*chart.view, QStringLiteral("Usage"), SmoothSeriesStyle {}, chart.x->axis(), chart.y->axis());
    QList<QPointF> data;
    for (int i = 0; i < 60; ++i)
        data << QPointF(kStart + 10 * i, i % 3 == 0 ? 100 : i % 3 == 1 ? 0 : 90);
    cpu.setPoints(data);
    chart.x->setSpan(kStart, kStart + 590);

    const QList<QPointF> drawn = cpu.line()->points();
    const qreal plotWidth = chart.view->chart()->plotArea().width();
    ASSERT_GT(plotWidth, 300);
    EXPECT_GE(drawn.size(), data.size() + plotWidth / 2 - data.size());
    for (const QPointF& p : data)
        EXPECT_TRUE(drawn.contains(p));
    for (const QPointF& p : drawn) {
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 100);
    }
    EXPECT_EQ(cpu.area(), nullptr);
    EXPECT_EQ(cpu.line()->pen().widthF(), 2);

    // A wider plot gets a denser curve.
    chart.view->resize(1200, 200);
    chart.layout();
    EXPECT_GT(cpu.line()->points().size(), drawn.size());
    EXPECT_EQ(cpu.points(), data);
}

TEST(SmoothSeries, AGapBreaksTheLineIntoPiecesOfOneLook)
{
    Chart chart;
    SmoothSeriesStyle style;
    style.color = NamedColor::Cyan;
    style.fill = SmoothSeriesStyle::Fill::Gradient;
    chart.view->chart()->legend()->setVisible(true);
    SmoothSeries download(*chart.view, QStringLiteral("Download"), style, chart.x->axis(), chart.y->axis());
    const double gap = std::numeric_limits<double>::quiet_NaN();
    download.setPoints(load({ 500, 800, gap, gap, 300, 400, gap, 100 }));
    chart.x->setSpan(kStart, kStart + 70);

    // Three pieces, each curved through its own points and filled from zero
    // under itself only; no line or area crosses a gap.
    const QList<QLineSeries*> pieces = download.lines();
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0], download.line());
    const std::pair<double, double> spans[] = { { 0, 10 }, { 40, 50 }, { 70, 70 } };
    for (qsizetype i = 0; i < 3; ++i) {
        const QList<QPointF> drawn = pieces[i]->points();
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_EQ(drawn.front().x(), kStart + spans[i].first);
        EXPECT_EQ(drawn.back().x(), kStart + spans[i].second);
        EXPECT_EQ(pieces[i]->pen(), download.line()->pen());
        EXPECT_EQ(pieces[i]->attachedAxes().size(), 2);
        const auto* area = qobject_cast<QAreaSeries*>(chart.view->chart()->series()[2 * i]);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->upperSeries(), pieces[i]);
        EXPECT_EQ(area->lowerSeries()->points(), (QList<QPointF> { QPointF(drawn.front().x(), 0),
                                                                   QPointF(drawn.back().x(), 0) }));
        EXPECT_EQ(area->brush(), download.area()->brush());
    }
    EXPECT_EQ(download.points().size(), 5);
    // One entry in a legend, for the first piece's line.
    int shown = 0;
    for (QLegendMarker* marker : chart.view->chart()->legend()->markers())
        shown += marker->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    // A piece made after the axes were set leaves their ranges as they were.
    const auto* time = qobject_cast<QValueAxis*>(chart.x->axis());
    const auto* values = qobject_cast<QValueAxis*>(chart.y->axis());
    ASSERT_TRUE(time && values);
    const std::pair<double, double> before[] = { { time->min(), time->max() }, { values->min(), values->max() } };
    download.setPoints(load({ 5, gap, 6, gap, 7, gap, 8, gap, 9 }));
    EXPECT_EQ(download.lines().size(), 5);
    EXPECT_EQ(std::make_pair(time->min(), time->max()), before[0]);
    EXPECT_EQ(std::make_pair(values->min(), values->max()), before[1]);

    // Without gaps again: one piece; the others draw nothing.
    download.setPoints(load({ 1, 2, 3 }));
    EXPECT_EQ(download.lines().size(), 1);
    EXPECT_EQ(download.line()->points().front(), QPointF(kStart, 1));
    for (QAbstractSeries* series : chart.view->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line != download.line()) {
            EXPECT_TRUE(line->points().isEmpty());
        }
    }
}

TEST(SmoothSeries, DashedLinesAndColoursFollowTheAppearance)
{
    Chart chart;
    SmoothSeriesStyle style;
    style.color = NamedColor::Orange;
    style.dash = { 5, 3 };
    style.fill = SmoothSeriesStyle::Fill::Flat;
    style.fillTopOpacity = 0.22;
    SmoothSeries s(*chart.view, QStringLiteral("Estimated memory pressure"), style, chart.x->axis(), chart.y->axis());
    s.setPoints(load({ 10, 20, 30 }));

    // Dashes are given in points; Qt counts them in pen widths.
    EXPECT_EQ(s.line()->pen().dashPattern(), (QList<qreal> { 2.5, 1.5 }));
    EXPECT_EQ(s.line()->pen().color(), NamedColors::resolve(NamedColor::Orange, false));
    EXPECT_EQ(s.area()->brush().style(), Qt::SolidPattern);
    EXPECT_NEAR(s.area()->brush().color().alphaF(), 0.22, 0.01);

    QSignalSpy changed(chart.view.get(), &ChartView::appearanceChanged);
    chart.view->setPalette(AppAppearance::palette(true));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(chart.view->isDark());
    EXPECT_EQ(s.line()->pen().color(), NamedColors::resolve(NamedColor::Orange, true));
    const QColor label = chart.x->axis()->labelsColor();
    EXPECT_EQ(label.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(label.alphaF(), NamedColors::resolve(NamedColor::Primary, true).alphaF() * 0.5, 0.01);

    // The same palette again changes nothing.
    chart.view->setPalette(AppAppearance::palette(true));
    EXPECT_EQ(changed.size(), 1);
}

TEST(ChartAxes, DateAxisLabelsItsRoundTicksByTheSpan)
{
    const struct {
        std::int64_t span;
        DateAxisFormat format;
    } cases[] = {
        { 3600, DateAxisFormat::HourMinute },
        { 86400, DateAxisFormat::WeekdayHour },
        { 604800, DateAxisFormat::MonthDay },
        { 2592000, DateAxisFormat::MonthDay },
    };
    for (const auto& c : cases) {
        Chart chart;
        chart.x->setSpan(kStart - c.span, kStart);
        EXPECT_EQ(chart.x->format(), c.format) << c.span;
        EXPECT_EQ(chart.x->axis()->min(), kStart - c.span);
        EXPECT_EQ(chart.x->axis()->max(), kStart);
        const auto& ticks = chart.x->tickTimes();
        ASSERT_GE(ticks.size(), 2u) << c.span;
        const QStringList labels = chart.x->axis()->categoriesLabels();
        ASSERT_EQ(labels.size(), static_cast<qsizetype>(ticks.size()));
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_EQ(labels[static_cast<qsizetype>(i)], DateAxisRules::label(ticks[i], c.format));
            EXPECT_EQ(chart.x->axis()->endValue(labels[static_cast<qsizetype>(i)]), ticks[i]);
        }
    }
}

TEST(ChartAxes, SinglePointGetsATimeAxisAroundIt)
{
    Chart chart;
    chart.x->setSpan(kStart, kStart);
    EXPECT_EQ(chart.x->format(), DateAxisFormat::HourMinute);
    EXPECT_EQ(chart.x->axis()->min(), kStart - DateAxis::kSinglePointMargin);
    EXPECT_EQ(chart.x->axis()->max(), kStart + DateAxis::kSinglePointMargin);

    // Only a single point is widened: a few seconds of data fill the axis.
    for (const std::int64_t span : { 1, 15, 59 }) {
        chart.x->setSpan(kStart, kStart + span);
        EXPECT_EQ(chart.x->axis()->min(), kStart) << span;
        EXPECT_EQ(chart.x->axis()->max(), kStart + span) << span;
    }
}

TEST(ChartAxes, ShortSpansAreLabelledTwiceOrMoreWithinTheirRange)
{
    // A few seconds, a recorded session of 26 s, the first two minutes of
    // history off the minute and on it, and a single sample.
    const struct {
        std::int64_t first, last;
        bool seconds;
    } cases[] = {
        { kStart + 1, kStart + 4, true },    { kStart + 5, kStart + 31, true },  { kStart + 5, kStart + 115, true },
        { kStart, kStart + 120, false },     { kStart + 5, kStart + 5, false },  { kStart, kStart, false },
    };
    ASSERT_EQ(kStart % 60, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last - c.first);
        SCOPED_TRACE(c.first - kStart);
        Chart chart;
        chart.x->setSpan(c.first, c.last);
        const auto& ticks = chart.x->tickTimes();
        ASSERT_GE(ticks.size(), 2u);
        const QStringList labels = chart.x->axis()->categoriesLabels();
        ASSERT_EQ(labels.size(), static_cast<qsizetype>(ticks.size()));
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const QString& label = labels[static_cast<qsizetype>(i)];
            EXPECT_GE(ticks[i], chart.x->axis()->min());
            EXPECT_LE(ticks[i], chart.x->axis()->max());
            // Each label its own time, with seconds where the ticks need them.
            EXPECT_EQ(label, DateAxisRules::label(ticks[i], DateAxisFormat::HourMinute, QLocale(), QTimeZone::systemTimeZone(),
                                                  c.seconds));
            EXPECT_FALSE(label.contains(QChar(0x200B))) << label.toStdString();
        }
        EXPECT_EQ(labels.size(), QSet<QString>(labels.begin(), labels.end()).size());
    }
}

TEST(ChartView, FrameLinesLieOnWholeDevicePixelsAtEveryScale)
{
    // Label widths and a title leave the plot's edges at fractions of a point.
    for (const int width : { 600, 613, 587 }) {
        SCOPED_TRACE(width);
        Chart chart;
        chart.y->setTitle(QStringLiteral("Percent"));
        chart.x->setSpan(kStart - 1200, kStart);
        auto* line = new SmoothSeries(*chart.view, QStringLiteral("CPU"), SmoothSeriesStyle {}, chart.x->axis(),
                                      chart.y->axis());
        QList<QPointF> points;
        for (int i = 0; i <= 120; ++i)
            points << QPointF(kStart - 1200 + 10 * i, 40 + (i % 7));
        line->setPoints(points);
        chart.view->resize(width, 200);
        chart.layout();
        for (const qreal ratio : { 1.0, 2.0 }) {
            SCOPED_TRACE(ratio);
            const testsupport::DrawnFrame frame = testsupport::drawnFrame(*chart.view, ratio);
            // One line up the left edge and one along the bottom, each one
            // device pixel wide.
            EXPECT_EQ(frame.edgeColumns.size(), 1u) << ::testing::PrintToString(frame.edgeColumns);
            EXPECT_EQ(frame.baselineRows.size(), 1u) << ::testing::PrintToString(frame.baselineRows);
        }
    }
}

TEST(ChartAxes, ValueAxisShowsRoundMarksWithTheCallersLabels)
{
    Chart chart;
    EXPECT_EQ(chart.y->axis()->categoriesLabels(), (QStringList { "0", "25", "50", "75", "100" }));
    EXPECT_EQ(chart.y->axis()->min(), 0);
    EXPECT_EQ(chart.y->axis()->max(), 100);

    ValueAxis rate(*chart.view, ValueAxis::byteLabels(ByteCountFormatter::CountStyle::Memory,
                                                      ByteCountFormatter::UseBytes | ByteCountFormatter::UseKB
                                                          | ByteCountFormatter::UseMB,
                                                      QStringLiteral("/s")));
    rate.fitTo(0, 2.9 * 1024 * 1024, 4, 1024);
    EXPECT_EQ(rate.axis()->categoriesLabels(), (QStringList { "Zero KB/s", "1 MB/s", "2 MB/s", "3 MB/s" }));
    EXPECT_EQ(rate.axis()->max(), 3 * 1024 * 1024);

    rate.setTitle(QStringLiteral("Battery %"));
    EXPECT_EQ(rate.axis()->titleText(), "Battery %");
    EXPECT_TRUE(rate.axis()->isTitleVisible());
}

TEST(RuleMark, StandsAtItsValueAcrossThePlotAndMovesWithIt)
{
    Chart chart;
    chart.x->setSpan(kStart, kStart + 100);
    RuleStyle style { NamedColor::Orange, 0.8, 1, { 3, 3 } };
    RuleMark start(*chart.view, kStart + 50, style, QStringLiteral("Incident"), Qt::AlignLeft);
    RuleMark recovery(*chart.view, kStart + 75, RuleStyle { NamedColor::Green, 0.8, 1, { 3, 3 } },
                      QStringLiteral("Recovery"), Qt::AlignRight);
    chart.layout();

    QRectF plot = chart.view->chart()->plotArea();
    ASSERT_TRUE(start.isShown());
    EXPECT_NEAR(start.line().x1(), plot.left() + plot.width() / 2, 0.01);
    EXPECT_EQ(start.line().y1(), plot.top());
    EXPECT_EQ(start.line().y2(), plot.bottom());
    // Leading: the text begins just right of the rule; trailing: ends left of it.
    EXPECT_GT(start.annotationRect().left(), start.line().x1());
    EXPECT_LT(start.annotationRect().left(), start.line().x1() + 6);
    EXPECT_LT(recovery.annotationRect().right(), recovery.line().x1());
    EXPECT_GT(recovery.annotationRect().right(), recovery.line().x1() - 6);
    // Above the plot, where the chart made room for it.
    EXPECT_EQ(start.annotationRect().bottom(), plot.top());
    EXPECT_GE(start.annotationRect().top(), 0);

    // A wider chart moves it; so does another range.
    chart.view->resize(900, 200);
    chart.layout();
    plot = chart.view->chart()->plotArea();
    EXPECT_NEAR(start.line().x1(), plot.left() + plot.width() / 2, 0.01);
    chart.x->setSpan(kStart, kStart + 200);
    EXPECT_NEAR(start.line().x1(), plot.left() + plot.width() / 4, 0.01);

    // Outside the axis it is not drawn at all.
    start.setX(kStart + 1000);
    EXPECT_FALSE(start.isShown());
    start.setX(kStart + 200);
    EXPECT_TRUE(start.isShown());

    // At an edge of the plot the text goes to the rule's other side, whole
    // within the chart, never cut.
    const QRectF bounds = chart.view->chart()->rect();
    EXPECT_LT(start.annotationRect().right(), start.line().x1());
    EXPECT_LE(start.annotationRect().right(), bounds.right());
    recovery.setX(kStart);
    EXPECT_GT(recovery.annotationRect().left(), recovery.line().x1());
    EXPECT_GE(recovery.annotationRect().left(), bounds.left());
}

TEST(RuleMark, AnAnnotationKeptClearOfAnotherNeverLiesOnItAndStaysInsideThePlot)
{
    // An incident's start, leading, and its recovery start, trailing: close
    // together their texts would print one over the other.
    const struct {
        double start;
        double recovery;
        int width;
    } cases[] = {
        { 50, 50, 600 }, { 50, 51, 600 }, { 50, 53, 600 }, { 50, 58, 600 }, { 50, 62, 600 },
        { 0, 0, 600 },   { 0, 4, 600 },   { 96, 99, 600 }, { 100, 100, 600 }, { 40, 41, 300 },
        { 50, 75, 300 }, { 10, 90, 600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 and %2 of 100 in %3").arg(c.start).arg(c.recovery).arg(c.width).toStdString());
        Chart chart;
        chart.view->resize(c.width, 220);
        chart.x->setSpan(kStart, kStart + 100);
        RuleMark start(*chart.view, kStart + c.start, RuleStyle { NamedColor::Orange, 0.8, 1, { 3, 3 } },
                       QStringLiteral("Incident"), Qt::AlignLeft);
        RuleMark recovery(*chart.view, kStart + c.recovery, RuleStyle { NamedColor::Green, 0.8, 1, { 3, 3 } },
                          QStringLiteral("Recovery"), Qt::AlignRight);
        recovery.keepClearOf(start);
        chart.layout();
        ASSERT_TRUE(start.isShown());
        ASSERT_TRUE(recovery.isShown());
        const QRectF first = start.annotationRect();
        const QRectF second = recovery.annotationRect();
        EXPECT_FALSE(first.intersects(second)) << "Incident at " << first.left() << "–" << first.right()
                                                << ", Recovery at " << second.left() << "–" << second.right();
        const QRectF plot = chart.view->chart()->plotArea();
        const QRectF bounds = chart.view->chart()->rect();
        EXPECT_TRUE(bounds.contains(first));
        EXPECT_TRUE(bounds.contains(second));
        // The first keeps its place above the plot; the second stays beside
        // it there, or else lies inside the plot, under the first.
        EXPECT_EQ(first.bottom(), plot.top());
        if (second.bottom() != plot.top()) {
            EXPECT_TRUE(plot.contains(second));
        }
        // Far apart, each stays on its own side of its rule.
        if (c.width == 600 && c.recovery - c.start >= 25) {
            EXPECT_EQ(second.bottom(), plot.top());
            EXPECT_LT(second.right(), recovery.line().x1());
        }

        // Moving the first moves the second out of its way again.
        start.setX(kStart + c.recovery);
        EXPECT_FALSE(start.annotationRect().intersects(recovery.annotationRect()));
    }
}

TEST(HoverRule, ShowsTheCallersLinesOverTheRuleAndStaysInsideTheChart)
{
    Chart chart;
    chart.x->setSpan(kStart, kStart + 100);
    HoverRule hover(*chart.view);
    EXPECT_FALSE(hover.isShown());

    Readout readout;
    readout.lines = { { QStringLiteral("99%"), 10, QFont::Bold, NamedColor::Primary, std::nullopt },
                      { QStringLiteral("Mon 3:05 PM"), 8, QFont::Normal, NamedColor::Secondary, std::nullopt } };
    hover.show(kStart + 50, readout);
    ASSERT_TRUE(hover.isShown());
    const QRectF plot = chart.view->chart()->plotArea();
    const QRectF box = hover.readoutRect();
    EXPECT_NEAR(hover.ruleLine().x1(), plot.center().x(), 0.01);
    EXPECT_NEAR(box.center().x(), hover.ruleLine().x1(), 0.01);
    EXPECT_EQ(box.top(), plot.top());
    // Two lines, padded 4 all round.
    const QFontMetricsF big(chart.view->fontOfSize(10, QFont::Bold));
    const QFontMetricsF small(chart.view->fontOfSize(8));
    EXPECT_NEAR(box.height(), big.height() + 1 + small.height() + 8, 0.01);
    EXPECT_EQ(hover.readout(), readout);
    const RuleStyle rule = HoverRule::ruleStyle();
    EXPECT_EQ(rule.dash, (QList<qreal> { 5, 5 }));
    EXPECT_EQ(rule.color, NamedColor::Gray);

    // At the right end the box is pulled back inside the chart.
    hover.show(kStart + 100, readout);
    EXPECT_NEAR(hover.ruleLine().x1(), plot.right(), 0.01);
    EXPECT_LE(hover.readoutRect().right(), chart.view->chart()->rect().right() + 0.01);
    EXPECT_EQ(hover.readoutRect().width(), box.width());

    hover.hide();
    EXPECT_FALSE(hover.isShown());
    EXPECT_TRUE(hover.readoutRect().isEmpty());
}

TEST(ChartView, PointerOverThePlotGivesItsXValue)
{
    Chart chart;
    chart.x->setSpan(kStart, kStart + 100);
    QSignalSpy hovered(chart.view.get(), &ChartView::hovered);
    QSignalSpy ended(chart.view.get(), &ChartView::hoverEnded);
    const QRectF plot = chart.view->chart()->plotArea();
    const QPointF inChart(plot.left() + plot.width() / 4, plot.center().y());
    const QPointF inWidget = chart.view->mapFromScene(chart.view->chart()->mapToScene(inChart));

    auto move = [&](QPointF pos) {
        QMouseEvent event(QEvent::MouseMove, pos, chart.view->viewport()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(chart.view->viewport(), &event);
    };
    move(inWidget);
    ASSERT_EQ(hovered.size(), 1);
    EXPECT_NEAR(hovered[0][0].toDouble(), kStart + 25, 0.5);
    EXPECT_EQ(ended.size(), 0);

    // Out of the plot (over the axis labels): hovering ends, once.
    move(QPointF(inWidget.x(), chart.view->height() - 1));
    move(QPointF(inWidget.x(), chart.view->height() - 2));
    EXPECT_EQ(ended.size(), 1);

    move(inWidget);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart.view.get(), &leave);
    EXPECT_EQ(ended.size(), 2);
}

// A chart whose data change within the same bounds shows the new data, not a
// picture kept from before: after a run of changes (and a hover that came and
// went) its plot area is, pixel for pixel, that of a fresh chart given only
// the last data.
TEST(ChartView, PaintsOnlyItsCurrentDataAfterChanges)
{
    SmoothSeriesStyle style;
    style.color = NamedColor::Cyan;
    style.fill = SmoothSeriesStyle::Fill::Gradient;
    // Each set spans the same times and reaches the same lowest and highest
    // value, so the series' bounds stay the same from one to the next.
    const QList<QList<QPointF>> sets {
        load({ 0, 100, 20, 80, 40, 60 }),
        load({ 100, 0, 60, 40, 80, 20 }),
        load({ 50, 0, 100, 0, 100, 50 }),
        load({ 0, 30, 100, 70, 10, 90 }),
    };
    const auto build = [&style](Chart& chart) {
        auto* series = new SmoothSeries(*chart.view, QStringLiteral("Usage"), style, chart.x->axis(), chart.y->axis());
        chart.x->setSpan(kStart, kStart + 50);
        chart.layout();
        return series;
    };

    Chart changed;
    SmoothSeries* series = build(changed);
    HoverRule hover(*changed.view);
    QImage first;
    for (const QList<QPointF>& points : sets) {
        series->setPoints(points);
        changed.view->viewport()->repaint();
        const QImage shown = testsupport::plotAreaPicture(*changed.view);
        if (first.isNull())
            first = shown;
        ReadoutLine line;
        line.text = QStringLiteral("50%");
        Readout readout;
        readout.lines.append(line);
        hover.show(kStart + 20, readout);
        testsupport::plotAreaPicture(*changed.view);
        hover.hide();
    }

    Chart fresh;
    build(fresh)->setPoints(sets.back());
    const QImage expected = testsupport::plotAreaPicture(*fresh.view);
    const QImage shown = testsupport::plotAreaPicture(*changed.view);
    ASSERT_FALSE(expected.isNull());
    const auto diff = testsupport::difference(shown, expected);
    EXPECT_FALSE(diff.sizesDiffer);
    EXPECT_EQ(diff.pixels, 0) << "first at " << diff.first.x() << "," << diff.first.y();
    // The data sets really draw different pictures.
    EXPECT_GT(testsupport::difference(first, expected).pixels, 100);
}
