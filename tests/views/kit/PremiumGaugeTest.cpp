#include "views/kit/PremiumGauge.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(PremiumGaugeTest, ArcAndGlowFollowTheDrawnValue)
{
    struct Case {
        double progress, arc, glow;
    };
    const Case cases[] = {
        { 0, 0, 0 },       { 0.5, 0.5, 0.4 }, { 1, 1, 0.4 },      { 1.7, 1, 0.4 }, // above 1: full ring with glow
        { -0.2, 0, 0 },    { kNaN, 0, 0 },    { kInf, 1, 0.4 },   { -kInf, 0, 0 },
        { 1e-9, 1e-9, 0.4 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PremiumGauge::arcFraction(c.progress), c.arc) << c.progress;
        EXPECT_DOUBLE_EQ(PremiumGauge::glowOpacity(PremiumGauge::arcFraction(c.progress)), c.glow) << c.progress;
    }
    EXPECT_DOUBLE_EQ(PremiumGauge::glowOpacity(0), 0);
    EXPECT_DOUBLE_EQ(PremiumGauge::animationSeconds(0), 0.6);
    EXPECT_DOUBLE_EQ(PremiumGauge::animationSeconds(0.4), 0.3);
}

TEST(PremiumGaugeTest, AccessibilityLabelDropsAbsentParts)
{
    EXPECT_EQ(PremiumGauge::accessibilityLabel("CPU", "70", std::nullopt, std::nullopt), QStringLiteral("CPU 70"));
    EXPECT_EQ(PremiumGauge::accessibilityLabel("RAM", "8.1", QStringLiteral("GB"), QStringLiteral("Free · Normal")),
              QStringLiteral("RAM 8.1 GB Free · Normal"));
    EXPECT_EQ(PremiumGauge::accessibilityLabel("RAM", "8.1", QString(), std::nullopt), QStringLiteral("RAM 8.1 "));
    PremiumGauge gauge(0.3, NamedColor::Blue, "30", "CPU");
    EXPECT_EQ(gauge.accessibleName(), QStringLiteral("CPU 30"));
}

TEST(PremiumGaugeTest, SweepsFromEmptyOnAppearingThenGlides)
{
    PremiumGauge gauge(0.7, NamedColor::Blue, "70", "CPU", QStringLiteral("%"));
    gauge.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_EQ(gauge.animatedProgress(), 0); // nothing runs while hidden
    EXPECT_EQ(gauge.runningAnimationSeconds(), 0);

    gauge.show();
    EXPECT_DOUBLE_EQ(gauge.runningAnimationSeconds(), 0.6);
    gauge.finishAnimation();
    EXPECT_DOUBLE_EQ(gauge.animatedProgress(), 0.7);

    gauge.setProgress(0.4);
    EXPECT_DOUBLE_EQ(gauge.runningAnimationSeconds(), 0.3);
    // A new value while running starts from the value drawn now, again 0.3 s.
    gauge.setProgress(0.9);
    EXPECT_DOUBLE_EQ(gauge.runningAnimationSeconds(), 0.3);
    gauge.finishAnimation();
    EXPECT_DOUBLE_EQ(gauge.animatedProgress(), 0.9);

    // A step too small to see on the ring is taken at once.
    gauge.setProgress(0.905);
    EXPECT_EQ(gauge.runningAnimationSeconds(), 0);
    EXPECT_DOUBLE_EQ(gauge.animatedProgress(), 0.905);

    // Out-of-range and non-finite values animate to the clamped arc.
    gauge.setProgress(kNaN);
    gauge.finishAnimation();
    EXPECT_DOUBLE_EQ(gauge.animatedProgress(), 0);
    gauge.setProgress(3);
    EXPECT_DOUBLE_EQ(gauge.runningAnimationSeconds(), 0.6); // from an empty ring again
    gauge.finishAnimation();
    EXPECT_DOUBLE_EQ(gauge.animatedProgress(), 1);
}

// The figure is drawn whole inside the ring: shrunk, not cut, and no ink of
// it reaches the ring's inner edge.
TEST(PremiumGaugeTest, AWideFigureShrinksInsideTheRing)
{
    PremiumGauge gauge(0, NamedColor::Purple, QStringLiteral("1023.99"), QStringLiteral("RAM"), QStringLiteral("GB"),
                       QStringLiteral("Used"), 80);
    gauge.setAttribute(Qt::WA_DontShowOnScreen);
    gauge.resize(gauge.sizeHint());
    gauge.show();
    gauge.finishAnimation();
    const PremiumGauge::FigureFit fit = gauge.figureFit();
    EXPECT_EQ(fit.title, QStringLiteral("1023.99"));
    EXPECT_FALSE(fit.truncated);
    EXPECT_LT(fit.scale, 1.0);
    EXPECT_GE(fit.scale, PremiumGauge::kFigureMinimumScale);

    const auto picture = [&gauge] {
        QImage image(gauge.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        gauge.render(&image);
        return image;
    };
    const QImage withFigure = picture();
    gauge.setTexts(QString(), QStringLiteral("RAM"), QString(), QStringLiteral("Used"));
    const QImage withoutFigure = picture();
    // The figure's ink is what the two pictures do not share.
    const QPointF centre(withFigure.width() / 2.0, withFigure.height() / 2.0);
    const qreal inner = 80 / 2.0 - PremiumGauge::kLineWidth / 2;
    int ink = 0;
    for (int y = 0; y < withFigure.height(); ++y) {
        for (int x = 0; x < withFigure.width(); ++x) {
            if (withFigure.pixel(x, y) == withoutFigure.pixel(x, y))
                continue;
            ++ink;
            EXPECT_LT(std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()), inner - 1) << x << "," << y;
        }
    }
    EXPECT_GT(ink, 100);

    // Where even the smallest size is too wide, and only there, it is cut.
    const auto cut = PremiumGauge::fitFigure(QStringLiteral("123456789012"), QStringLiteral("GB"), 60);
    EXPECT_TRUE(cut.truncated);
    EXPECT_DOUBLE_EQ(cut.scale, PremiumGauge::kFigureMinimumScale);
    EXPECT_LE(cut.width, 60);
    const auto whole = PremiumGauge::fitFigure(QStringLiteral("12"), QStringLiteral("GB"), 60);
    EXPECT_DOUBLE_EQ(whole.scale, 1.0);
    EXPECT_FALSE(whole.truncated);
}
