// A sheet of the chart helpers as the history, incident and session charts
// use them, in light and dark, kept under <build>/pictures/ to look at.
#include "support/ViewPictures.h"
#include "app/AppAppearance.h"
#include "views/charts/ChartAxes.h"
#include "views/charts/ChartView.h"
#include "views/charts/HoverRule.h"
#include "views/charts/RuleMark.h"
#include "views/charts/SmoothSeries.h"

#include <QtCharts/QLegend>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::int64_t kEnd = 1765807200; // 2025-12-15 14:00 UTC

// A card like the views put their charts in: a title over the chart.
QWidget* card(QWidget* parent, const QString& title, ChartView* chart)
{
    // The frame belongs to the parent, and the chart is moved into it. Deleting the sheet's root
    // therefore frees every widget built here.
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 12, 16, 16);
    auto* label = new QLabel(title, frame);
    QFont f = label->font();
    f.setPointSizeF(11);
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    layout->addWidget(label);
    chart->setParent(frame);
    chart->setMinimumHeight(170);
    layout->addWidget(chart);
    return frame;
}

// Makes count points spaced step seconds apart from first, with y taken from f(i). x is a double
// of epoch seconds, the unit the date axis and series use. For example, first, 60 and 61 give an
// hour with a point every minute, both ends included.
QList<QPointF> wave(std::int64_t first, std::int64_t step, int count, double (*f)(int))
{
    QList<QPointF> out;
    for (int i = 0; i < count; ++i)
        out << QPointF(static_cast<double>(first + step * i), f(i));
    return out;
}

// Builds a 2×2 grid of chart cards under one root, which the caller then owns.
QWidget* sheet()
{
    auto* root = new QWidget;
    // A named family and size replace the platform default font for everything on the sheet.
    root->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    root->setAutoFillBackground(true);
    auto* grid = new QGridLayout(root);
    grid->setSpacing(12);

    // CPU over an hour: spikes to 100 % and flat stretches, hovered.
    {
        auto* view = new ChartView;
        // Both axes attach to the view's chart. Series bind to them through axis().
        auto* x = new DateAxis(*view);
        auto* y = new ValueAxis(*view);
        SmoothSeriesStyle style;
        style.color = NamedColor::Blue;
        style.fill = SmoothSeriesStyle::Fill::Gradient;
        auto* cpu = new SmoothSeries(*view, QStringLiteral("Usage"), style, x->axis(), y->axis());
        const std::int64_t first = kEnd - 3600;
        // The series is flat at 100 for minutes 20 to 25 inclusive. Elsewhere it is a sine around
        // 18, swinging by 14, with 30 added every seventh minute. At i = 0 that gives 18 + 0 + 30
        // = 48.
        cpu->setPoints(wave(first, 60, 61, [](int i) {
            if (i >= 20 && i < 26)
                return 100.0;
            return 18 + 14 * std::sin(i / 3.0) + (i % 7 == 0 ? 30 : 0);
        }));
        x->setSpan(first, kEnd);
        auto* hover = new HoverRule(*view);
        Readout r;
        r.lines = { { QStringLiteral("99%"), 10, QFont::Bold, NamedColor::Primary, {} },
                    { QStringLiteral("Mon 1:23 PM"), 8, QFont::Normal, NamedColor::Secondary, {} } };
        // The hover sits at minute 23, inside the flat stretch at 100. The read-out lines are
        // fixed text, not computed from the data.
        hover->show(static_cast<double>(first + 23 * 60), r);
        grid->addWidget(card(root, QStringLiteral("CPU, 1h, hovered"), view), 0, 0);
    }
    // Network over a day: download and upload each from zero, byte axis.
    {
        auto* view = new ChartView;
        auto* x = new DateAxis(*view);
        auto* y = new ValueAxis(*view, ValueAxis::byteLabels(ByteCountFormatter::CountStyle::Memory,
                                                             ByteCountFormatter::UseBytes | ByteCountFormatter::UseKB
                                                                 | ByteCountFormatter::UseMB,
                                                             QStringLiteral("/s")));
        SmoothSeriesStyle style;
        style.fill = SmoothSeriesStyle::Fill::Gradient;
        style.color = NamedColor::Cyan;
        auto* down = new SmoothSeries(*view, QStringLiteral("Download"), style, x->axis(), y->axis());
        style.color = NamedColor::Purple;
        auto* up = new SmoothSeries(*view, QStringLiteral("Upload"), style, x->axis(), y->axis());
        const std::int64_t first = kEnd - 86400;
        // 145 points every 600 s span exactly one day (144 × 600 = 86400). The download gets a
        // 2.2e6 spike at i = 80.
        down->setPoints(wave(first, 600, 145, [](int i) { return 900e3 + 700e3 * std::sin(i / 9.0) + (i == 80 ? 2.2e6 : 0); }));
        up->setPoints(wave(first, 600, 145, [](int i) { return 250e3 + 200e3 * std::cos(i / 5.0); }));
        x->setSpan(first, kEnd);
        // The value range is fixed by the caller rather than taken from the data, and uses a base
        // of 1024 to match the binary byte labels.
        y->fitTo(0, 3.1e6, ValueAxis::kDesiredCount, 1024);
        auto* hover = new HoverRule(*view);
        Readout r;
        r.alignment = Qt::AlignLeft;
        r.spacing = 2;
        r.lines = { { QStringLiteral("↓ 1.4 MB/s"), 10, QFont::Bold, NamedColor::Primary, NamedColor::Cyan },
                    { QStringLiteral("↑ 312 KB/s"), 10, QFont::Bold, NamedColor::Primary, NamedColor::Purple },
                    { QStringLiteral("Mon 9:40 PM"), 8, QFont::Normal, NamedColor::Secondary, {} } };
        hover->show(static_cast<double>(kEnd - 300), r); // at the right edge
        grid->addWidget(card(root, QStringLiteral("Network, 24h, byte axis, hovered at the edge"), view), 0, 1);
    }
    // Incident resource chart: two lines, rules with annotations, legend.
    {
        auto* view = new ChartView;
        auto* x = new DateAxis(*view);
        auto* y = new ValueAxis(*view);
        y->setTitle(QStringLiteral("Percent"));
        SmoothSeriesStyle style;
        style.color = NamedColor::Blue;
        auto* cpu = new SmoothSeries(*view, QStringLiteral("CPU"), style, x->axis(), y->axis());
        style.color = NamedColor::Green;
        style.dash = { 5, 3 };
        auto* pressure = new SmoothSeries(*view, QStringLiteral("Estimated memory pressure"), style, x->axis(), y->axis());
        const std::int64_t first = kEnd - 900;
        // CPU sits near 20 for the first 300 s, near 95 up to 700 s, then at 25. The rules at
        // first + 300 and first + 700 mark those two changes.
        cpu->setPoints(wave(first, 10, 91, [](int i) { return i < 30 ? 20.0 + i % 5 : i < 70 ? 96.0 - (i % 4) : 25.0; }));
        pressure->setPoints(wave(first, 10, 91, [](int i) { return 40 + 20 * std::sin(i / 15.0); }));
        x->setSpan(first, kEnd);
        new RuleMark(*view, static_cast<double>(first + 300), RuleStyle { NamedColor::Orange, 0.8, 1, { 3, 3 } },
                     QStringLiteral("Incident"), Qt::AlignLeft);
        new RuleMark(*view, static_cast<double>(first + 700), RuleStyle { NamedColor::Green, 0.8, 1, { 3, 3 } },
                     QStringLiteral("Recovery"), Qt::AlignRight);
        view->chart()->legend()->setVisible(true);
        view->chart()->legend()->setAlignment(Qt::AlignBottom);
        grid->addWidget(card(root, QStringLiteral("Incident resources, rules and legend"), view), 1, 0);
    }
    // A 30-day session with lines only, and a flat area.
    {
        auto* view = new ChartView;
        auto* x = new DateAxis(*view);
        auto* y = new ValueAxis(*view, ValueAxis::speedLabels());
        SmoothSeriesStyle style;
        style.color = NamedColor::Cyan;
        style.fill = SmoothSeriesStyle::Fill::Flat;
        style.fillTopOpacity = 0.22;
        auto* net = new SmoothSeries(*view, QStringLiteral("Network"), style, x->axis(), y->axis());
        const std::int64_t first = kEnd - 30 * 86400;
        // 241 points every three hours cover 30 days (240 × 10800 = 2592000). The product of two
        // sines gives a busy curve around 2e6.
        net->setPoints(wave(first, 3 * 3600, 241, [](int i) { return 2e6 + 1.5e6 * std::sin(i / 11.0) * std::sin(i / 3.0); }));
        x->setSpan(first, kEnd);
        // A base of 1000 gives decimal steps, as the speed labels count in decimal units.
        y->fitTo(0, 3.5e6, ValueAxis::kDesiredCount, 1000);
        grid->addWidget(card(root, QStringLiteral("Network throughput, 30d, flat area"), view), 1, 1);
    }
    // The sheet's size matches the size it is rendered at below.
    root->resize(960, 540);
    return root;
}

} // namespace

// Sets the dark palette, then the light one. Each time, it lets pending events run so every
// ChartView can see the change, then checks that each view reports the matching isDark. The sheet
// is left light before rendering.
TEST(ChartPictures, SheetInLightAndDark)
{
    std::unique_ptr<QWidget> root(sheet());
    // The charts follow the window's appearance as it changes.
    for (const bool dark : { true, false }) {
        root->setPalette(AppAppearance::palette(dark));
        QApplication::processEvents();
        for (ChartView* view : root->findChildren<ChartView*>())
            EXPECT_EQ(view->isDark(), dark);
    }
    // renderPicture yields a light and a dark image of the same sheet. The two must differ, which
    // shows that the appearance reached the drawing.
    const testsupport::Pictures pictures = testsupport::renderPicture(root.get(), QStringLiteral("views-charts"), QSize(960, 540));
    EXPECT_NE(pictures.light, pictures.dark);
}
