// The chart helpers read back from the chart itself: series, axes, rules and
// the hover box, in light and dark.
#include "app/AppAppearance.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"
#include "views/charts/HoverRule.h"
#include "views/charts/PointMarks.h"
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
    // One entry in a legend, for the first piece's line (once the legend,
    // shown after the chart was laid out, is laid out too).
    chart.layout();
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

// A figure with gaps (or the ends of the data) on both sides is drawn as a
// dot in the line's colour, whatever the line's look: curved, straight,
// dashed, over an area. No line, area or dot lies across a gap.
TEST(SmoothSeries, AFigureBetweenTwoGapsIsDrawnAsADot)
{
    const double gap = std::numeric_limits<double>::quiet_NaN();
    SmoothSeriesStyle curved;
    curved.color = NamedColor::Blue;
    SmoothSeriesStyle filled = curved;
    filled.fill = SmoothSeriesStyle::Fill::Gradient;
    SmoothSeriesStyle dashed = curved;
    dashed.curved = false;
    dashed.dash = { 5, 3 };
    dashed.dashesApart = true;
    for (const SmoothSeriesStyle& style : { curved, filled, dashed }) {
        SCOPED_TRACE(static_cast<int>(style.fill) * 10 + static_cast<int>(style.dashesApart));
        Chart chart;
        SmoothSeries series(*chart.view, QStringLiteral("CPU"), style, chart.x->axis(), chart.y->axis());
        // 10 alone at the start, 30 between gaps, a line 50–60, 80 alone at the end.
        series.setPoints(load({ 10, gap, 30, gap, gap, 50, 60, gap, 80 }));
        chart.x->setSpan(kStart, kStart + 80);
        chart.layout();

        const std::vector<PointMarks::Point>& dots = series.lonePoints().points();
        ASSERT_EQ(dots.size(), 3u);
        const std::pair<double, double> expected[] = { { 0, 10 }, { 20, 30 }, { 80, 80 } };
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_EQ(dots[i].x, kStart + expected[i].first);
            EXPECT_EQ(dots[i].y, expected[i].second);
            EXPECT_EQ(dots[i].color, style.color);
            EXPECT_NEAR(PointMarks::diameterOf(dots[i].area), 2 * style.lineWidth, 1e-9);
        }

        // Painted: the line's colour around each dot, and nothing of it at the gaps.
        chart.view->viewport()->repaint();
        const QImage shown = testsupport::widgetPicture(*chart.view->viewport());
        const QColor color = NamedColors::resolve(style.color, false);
        const auto inkAt = [&](double x, double y, int reach) {
            const QPointF at = chart.view->mapFromScene(chart.view->chart()->mapToScene(
                QPointF(*chart.view->chartX(x), *chart.view->chartY(y, chart.y->axis()))));
            int ink = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const QPoint p = at.toPoint() + QPoint(dx, dy);
                    if (!shown.rect().contains(p))
                        continue;
                    const QRgb pixel = shown.pixel(p);
                    const QColor c = QColor::fromRgba(qUnpremultiply(pixel));
                    ink += qAlpha(pixel) > 128 && std::abs(c.red() - color.red()) < 40
                        && std::abs(c.green() - color.green()) < 40 && std::abs(c.blue() - color.blue()) < 40;
                }
            }
            return ink;
        };
        for (const auto& [x, y] : expected)
            EXPECT_GE(inkAt(kStart + x, y, 1), 4) << "no dot at " << x;
        // Halfway between 10 and the 30 after the gap, and between 30 and 50.
        EXPECT_EQ(inkAt(kStart + 10, 20, 2), 0);
        EXPECT_EQ(inkAt(kStart + 35, 40, 2), 0);
        // The line from 50 to 60 is drawn.
        EXPECT_GT(inkAt(kStart + 55, 55, 1), 0);

        // Without gaps there are no dots.
        series.setPoints(load({ 10, 20, 30 }));
        EXPECT_TRUE(series.lonePoints().points().empty());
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
    const QColor label = chart.x->labelColor();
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

// Whatever the span, the width and the clock, every tick has its label, each
// whole (never cut to "…") and inside the chart at both scales, centred
// under its tick unless that would cross the chart's edge, and apart from its
// neighbours. Spans that end or begin on a round time put a tick on the
// plot's edge: the first minute of history, a session of seconds.
TEST(ChartAxes, EveryTimeLabelIsDrawnWholeInsideItsChart)
{
    ASSERT_EQ(kStart % 3600, 0);
    const struct {
        std::int64_t first, last;
    } spans[] = {
        { kStart - 5, kStart + 20 },             // 25 s ending on a tick, as 16:04:20
        { kStart + 5, kStart + 31 },            // a session of 26 s
        { kStart, kStart + 25 },                // beginning on one
        { kStart - 115, kStart },               // two minutes
        { kStart - 1200, kStart },              // twenty minutes
        { kStart - 3600, kStart },              // an hour
        { kStart - 86400, kStart },             // a day
        { kStart - 7 * 86400, kStart },         // a week
        { kStart - 30 * 86400, kStart },        // a month
        { kStart, kStart },                     // one sample
    };
    // The locale of the other tests comes back however this one ends.
    const std::unique_ptr<const QLocale, void (*)(const QLocale*)> restore(new QLocale, [](const QLocale* before) {
        QLocale::setDefault(*before);
        delete before;
    });
    for (const QLocale& locale : { QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German) }) {
        QLocale::setDefault(locale);
        for (const auto& span : spans) {
            for (const int width : { 260, 330, 420, 600, 1400 }) {
                SCOPED_TRACE(QStringLiteral("%1 s from %2 in %3 (%4)")
                                 .arg(span.last - span.first)
                                 .arg(span.first - kStart)
                                 .arg(width)
                                 .arg(locale.name())
                                 .toStdString());
                Chart chart;
                chart.view->resize(width, 200);
                chart.x->setSpan(span.first, span.last);
                chart.layout();
                const QRectF bounds = chart.view->chart()->rect();
                const QRectF plot = chart.view->chart()->plotArea();
                const auto& ticks = chart.x->tickTimes();
                const auto& drawn = chart.x->drawnLabels();
                ASSERT_GE(ticks.size(), 2u);
                ASSERT_EQ(drawn.size(), ticks.size());
                const QFontMetricsF metrics(chart.x->axis()->labelsFont());
                const bool seconds = DateAxisRules::ticksNeedSeconds(ticks);
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    const DateAxis::DrawnLabel& label = drawn[i];
                    EXPECT_EQ(label.tick, ticks[i]);
                    EXPECT_EQ(label.text, DateAxisRules::label(ticks[i], chart.x->format(), locale,
                                                               QTimeZone::systemTimeZone(), seconds));
                    EXPECT_GE(label.rect.width(), metrics.horizontalAdvance(label.text));
                    EXPECT_TRUE(bounds.contains(label.rect)) << label.text.toStdString();
                    EXPECT_GT(label.rect.top(), plot.bottom());
                    const qreal x = plot.left()
                        + (ticks[i] - chart.x->axis()->min()) / (chart.x->axis()->max() - chart.x->axis()->min())
                            * plot.width();
                    const bool atEdge = label.rect.left() == bounds.left() || label.rect.right() == bounds.right();
                    if (!atEdge) {
                        EXPECT_NEAR(label.rect.center().x(), x, 0.5) << label.text.toStdString();
                    }
                    if (i > 0) {
                        EXPECT_GE(label.rect.left(), drawn[i - 1].rect.right() + DateAxis::kLabelGap);
                    }
                }
                // Nothing is drawn past the chart's edges, at either scale,
                // and each label is painted where it is said to be.
                for (const qreal ratio : { 1.0, 2.0 }) {
                    const testsupport::ScenePicture picture = testsupport::scenePicture(*chart.view, ratio);
                    EXPECT_EQ(testsupport::paintedOutside(picture), 0) << "at scale " << ratio;
                    for (const DateAxis::DrawnLabel& label : drawn) {
                        const QRect inPicture = picture.toDevice.mapRect(label.rect).toAlignedRect();
                        int painted = 0;
                        for (int y = inPicture.top(); y <= inPicture.bottom(); ++y)
                            for (int px = inPicture.left(); px <= inPicture.right(); ++px)
                                painted += qAlpha(picture.image.pixel(px, y)) > 0;
                        EXPECT_GT(painted, 0) << label.text.toStdString() << " at scale " << ratio;
                    }
                }
            }
        }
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

TEST(ChartAxes, AByteAxisOverTinyFiguresNamesEveryMarkApart)
{
    // A network that moved a byte or two a second, or a figure of a few
    // bytes, still gets marks the labels can tell apart.
    Chart chart;
    ValueAxis rate(*chart.view, ValueAxis::byteLabels(ByteCountFormatter::CountStyle::Memory,
                                                      ByteCountFormatter::UseBytes | ByteCountFormatter::UseKB
                                                          | ByteCountFormatter::UseMB,
                                                      QStringLiteral("/s")));
    ValueAxis space(*chart.view, ValueAxis::byteLabels(ByteCountFormatter::CountStyle::File,
                                                       ByteCountFormatter::UseAll, QString()));
    for (const double high : { 0.0, 0.4, 1.0, 3.0, 10.0, 300.0, 1000.0, 1500.0 }) {
        for (ValueAxis* axis : { &rate, &space }) {
            axis->fitTo(0, high, ValueAxis::kDesiredCount, axis == &rate ? 1024 : 1000);
            QStringList labels = axis->axis()->categoriesLabels();
            for (QString& label : labels)
                label.remove(QChar(0x200B));
            ASSERT_GE(labels.size(), 2) << high;
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << high << " " << labels.join(QStringLiteral(" | ")).toStdString();
        }
    }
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

// A rule lies on whole device pixels, as the grid does, at both scales: one
// point wide (one column at scale 1, two at scale 2), every pixel of a dash
// in the rule's whole colour, never a fainter one beside it; its dashes and
// the gaps between them are whole pixels of three points; and a rule at a
// grid line's time covers that grid line's column.
TEST(RuleMark, LiesOnWholeDevicePixelsAsTheGridDoes)
{
    for (const int width : { 600, 613, 587 }) {
        Chart chart;
        chart.view->resize(width, 220);
        chart.y->setTitle(QStringLiteral("Percent"));
        chart.x->setSpan(kStart - 1234, kStart + 77);
        chart.layout();
        const auto& ticks = chart.x->tickTimes();
        ASSERT_GE(ticks.size(), 3u);
        struct Case {
            NamedColor color;
            double x;
            bool onGrid;
        };
        // One between two grid lines at a fraction of a point, one on a grid line.
        const Case rules[] = { { NamedColor::Orange, (ticks[1] + ticks[2]) / 2.0 + 0.37, false },
                               { NamedColor::Green, static_cast<double>(ticks[1]), true } };
        RuleMark incident(*chart.view, rules[0].x, RuleStyle { rules[0].color, 0.8, 1, { 3, 3 } },
                          QStringLiteral("Incident"), Qt::AlignLeft);
        RuleMark recovery(*chart.view, rules[1].x, RuleStyle { rules[1].color, 0.8, 1, { 3, 3 } },
                          QStringLiteral("Recovery"), Qt::AlignRight);
        chart.layout();
        for (const qreal ratio : { 1.0, 2.0 }) {
            const testsupport::ScenePicture picture = testsupport::scenePicture(*chart.view, ratio);
            for (const Case& rule : rules) {
                SCOPED_TRACE(QStringLiteral("width %1, scale %2, %3").arg(width).arg(ratio).arg(rule.onGrid).toStdString());
                // Its colour at 80 %.
                const testsupport::DrawnRule drawn = testsupport::drawnRule(
                    picture, *chart.view, rule.x, NamedColors::resolve(rule.color, false), 200);
                ASSERT_EQ(drawn.columns.size(), static_cast<std::size_t>(ratio))
                    << ::testing::PrintToString(drawn.columns);
                EXPECT_EQ(drawn.faintPixels, 0);
                if (rule.onGrid) {
                    const qreal x = picture.toDevice.map(QPointF(*chart.view->chartX(rule.x), 0)).x();
                    EXPECT_EQ(drawn.columns.front(), static_cast<int>(std::floor(x + 1e-6)));
                }
                // Dashes and gaps of three points, whole in the plot's middle.
                ASSERT_GE(drawn.runs.size(), 6u);
                for (const int run : drawn.runs)
                    EXPECT_EQ(run, 3 * ratio) << ::testing::PrintToString(drawn.runs);
            }
        }
    }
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
