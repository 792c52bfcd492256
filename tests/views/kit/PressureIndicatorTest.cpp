/*
 * Tests the memory pressure card in two layers. The first layer is its static helpers: they round
 * the estimate, pick the level text, colour, explanation and spoken label, and place the marker
 * and segment widths on the scale. The second layer is the widget. A recording subclass collects
 * the region of every paint event. With it, the last test checks that setReadings repaints only
 * what a change touches: the marker's old and new places, the level text when the rounded figure
 * changes, the whole card when the system level changes, and nothing for identical readings.
 */
#include "views/kit/PressureIndicator.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

// Apart from the other test files of the folder, which are compiled together with this one.
namespace pressureindicatortest {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using L = MemoryPressureLevel;
} // namespace

TEST(PressureIndicatorTest, RoundsHalvesAwayFromZero)
{
    // Non-finite input gives no figure at all. A huge finite value is capped at 10^15 instead of
    // overflowing long long.
    const std::pair<double, std::optional<long long>> cases[] = {
        { 62.5, 63 }, { 62.4, 62 }, { 0.5, 1 }, { -0.5, -1 }, { 99.5, 100 }, { 0, 0 },
        { kNaN, std::nullopt }, { std::numeric_limits<double>::infinity(), std::nullopt }, { 1e300, 1'000'000'000'000'000 },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(PressureIndicator::roundedEstimate(value), expected) << value;
}

TEST(PressureIndicatorTest, TextFollowsTheSystemLevelElseTheEstimate)
{
    struct Case {
        L system, estimated;
        double percentage;
        const char* text;
        NamedColor color;
        const char* explanation;
    };
    // While the system level is available it alone decides the text and colour, whatever the
    // estimate says. Only when it is unavailable does the text show the estimated level, marked
    // "Est.", with the rounded percentage; a NaN percentage shows a dash instead.
    const Case cases[] = {
        { L::unavailable, L::warning, 62.4, "Est. Warning (62%)", NamedColor::Orange,
          "Counter estimate until Debian GNU/Linux reports a pressure event." },
        { L::unavailable, L::normal, 12.5, "Est. Normal (13%)", NamedColor::Green,
          "Counter estimate until Debian GNU/Linux reports a pressure event." },
        { L::unavailable, L::critical, kNaN, "Est. Critical (\u2014)", NamedColor::Red,
          "Counter estimate until Debian GNU/Linux reports a pressure event." },
        { L::critical, L::normal, 30, "Critical", NamedColor::Red, "Debian GNU/Linux reports critical memory pressure." },
        { L::normal, L::warning, 55, "Normal", NamedColor::Green, "Debian GNU/Linux reports normal memory pressure." },
        { L::warning, L::warning, 55, "Warning", NamedColor::Orange, "Debian GNU/Linux reports elevated memory pressure." },
    };
    for (const Case& c : cases) {
        const auto text = PressureIndicator::levelText(c.system, c.estimated, c.percentage);
        EXPECT_EQ(text.text, QString::fromUtf8(c.text));
        EXPECT_EQ(text.color, c.color) << c.text;
        // The explanation depends only on the system level, never on the estimate or the
        // percentage.
        EXPECT_EQ(PressureIndicator::explanation(c.system, QStringLiteral("Debian GNU/Linux")), QString::fromUtf8(c.explanation));
    }
    EXPECT_EQ(PressureIndicator::accessibilityLabel(L::normal, L::warning, 62.4, QStringLiteral("Debian GNU/Linux")),
              QStringLiteral("Memory pressure. Debian GNU/Linux Normal. Counter estimate Warning, 62 percent."));
    // With a NaN percentage the label keeps the estimated level but drops the percent clause.
    EXPECT_EQ(PressureIndicator::accessibilityLabel(L::unavailable, L::normal, kNaN, QStringLiteral("Debian GNU/Linux")),
              QStringLiteral("Memory pressure. Debian GNU/Linux Unavailable. Counter estimate Normal."));
}

TEST(PressureIndicatorTest, MarkerStaysOnTheScale)
{
    struct Case {
        double percentage;
        qreal width, x;
    };
    // The cases show the marker travelling over width minus 13. At width 213, 100% and anything
    // above give x = 200, and 30% gives 60. At width 10 there is no travel, so x stays 0. NaN and
    // negative values pin the marker to the start.
    const Case cases[] = {
        { 0, 213, 0 },     { 100, 213, 200 }, { 30, 213, 60 },  { 150, 213, 200 }, { -20, 213, 0 },
        { 50, 10, 0 },     { kNaN, 213, 0 },  { std::numeric_limits<double>::infinity(), 213, 200 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PressureIndicator::markerX(c.percentage, c.width), c.x) << c.percentage << " " << c.width;

    // For a width of 208 the three widths total 200, split 60:25:15. A width too small for that
    // gives zero, never negative.
    const auto widths = PressureIndicator::segmentWidths(208);
    EXPECT_DOUBLE_EQ(widths[0], 120);
    EXPECT_DOUBLE_EQ(widths[1], 50);
    EXPECT_DOUBLE_EQ(widths[2], 30);
    EXPECT_DOUBLE_EQ(PressureIndicator::segmentWidths(3)[0], 0);

    // The widget draws the marker inside the scale for any reading.
    PressureIndicator card;
    card.resize(300, card.sizeHint().height());
    for (const double value : { -50.0, 0.0, 62.5, 100.0, 1e9, kNaN }) {
        // fromEstimate derives the estimated level from the same value, so level and percentage
        // agree as they would in real readings.
        card.setReadings(L::unavailable, MemoryPressureLevels::fromEstimate(value), value);
        EXPECT_TRUE(card.scaleRect().contains(card.markerRect())) << value;
    }
}

namespace {

// Remembers what each repaint covered.
class RecordingIndicator final : public PressureIndicator {
public:
    // Union of every region repainted since the test last reset it.
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        PressureIndicator::paintEvent(event);
    }
};

} // namespace

TEST(PressureIndicatorTest, NewReadingsRedrawWhatTheyChange)
{
    QWidget window;
    auto* card = new RecordingIndicator;
    card->setParent(&window);
    // Readings are set before the window shows, so the first full paint is not counted as a
    // change.
    card->setReadings(L::unavailable, L::normal, 30);
    card->setGeometry(0, 0, 300, card->sizeHint().height());
    window.resize(300, card->height());
    window.show();
    // Until the window is exposed, updates deliver no paint events and the recorded region would
    // stay empty.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto repaintAfter = [&](L system, L estimated, double percentage) {
        // Flushes paints already pending, so the cleared region only gathers what this one
        // setReadings causes.
        QCoreApplication::processEvents();
        card->painted = QRegion();
        card->setReadings(system, estimated, percentage);
        QCoreApplication::processEvents();
        return card->painted;
    };

    // The marker moves within one level: the old and the new place are drawn
    // again (no trace left behind), the explanation row is not.
    QRectF before = card->markerRect();
    QRegion painted = repaintAfter(L::unavailable, L::normal, 30.4);
    EXPECT_TRUE(painted.contains(before.toAlignedRect()));
    EXPECT_TRUE(painted.contains(card->markerRect().toAlignedRect()));
    // Under half the card's width proves a local update, not a full repaint.
    EXPECT_LT(painted.boundingRect().width(), card->width() / 2) << painted.boundingRect().width();

    // Another rounded figure changes the level text too.
    before = card->markerRect();
    // Going from 30.4 to 70 changes both the rounded figure and the estimated level, so the text
    // area must be redrawn as well as the marker.
    painted = repaintAfter(L::unavailable, L::warning, 70);
    EXPECT_TRUE(painted.contains(before.toAlignedRect()));
    EXPECT_TRUE(painted.contains(card->markerRect().toAlignedRect()));
    const int right = card->width() - int(PressureIndicator::kPadding) - 5;
    EXPECT_TRUE(painted.contains(QPoint(right, int(PressureIndicator::kPadding) + 5)));

    // The same readings draw nothing; the system's own level changes the
    // explanation: everything is drawn.
    EXPECT_TRUE(repaintAfter(L::unavailable, L::warning, 70).isEmpty());
    // A new system level changes the explanation row too, so the whole card is repainted.
    EXPECT_EQ(repaintAfter(L::normal, L::warning, 70).boundingRect(), card->rect());
}

} // namespace pressureindicatortest
