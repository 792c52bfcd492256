#pragma once

#include "views/kit/AccessibleElement.h"
#include "views/kit/LineRaster.h"
#include "views/kit/ViewTheme.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

// The ring gauge of the dashboard: a faded track ring, a progress arc that
// starts at 12 o'clock and grows clockwise with a soft glow, and a centred
// block of up to three lines (subtitle, figure with optional unit, detail).
//
//     auto* cpu = new PremiumGauge(0.7, NamedColor::Blue, "70", "CPU", QStringLiteral("%"), "Free · Nominal");
//     cpu->setProgress(0.72);   // glides there in 0.3 s (0.6 s from an empty ring)
//
// The gauge's frame is `diameter` square; the widget adds room around it for
// the half of the line that lies outside the frame and for the glow
// (kOuterMargin on every side). The arc animates only while the gauge is
// shown (at most kFramesPerSecond repaints a second; a change smaller than
// kSmallestGlide is taken at once); finishAnimation() jumps to the end for
// tests. Texts are plain text.
class PremiumGauge : public QWidget, public AccessibleElement {
    Q_OBJECT
public:
    static constexpr qreal kLineWidth = 6;
    static constexpr qreal kOuterMargin = 6; // half the line and the glow
    static constexpr double kFirstSweepSeconds = 0.6;
    static constexpr double kGlideSeconds = 0.3;
    // Changes of the drawn fraction below this are taken without a glide.
    static constexpr double kSmallestGlide = 0.01;
    static constexpr int kFramesPerSecond = 30;

    // The fraction of the ring the arc covers: clamped to 0...1, 0 when not finite.
    static double arcFraction(double animatedProgress);
    // Opacity of the glow: 0.4 while the drawn value is above 0, else none.
    static double glowOpacity(double animatedProgress);
    // Seconds of the ease-out to a new value from the value drawn now.
    static double animationSeconds(double animatedProgressNow);
    // The figure (title and unit) shrinks, down to this share of its size,
    // to fit inside the ring before anything of it is cut.
    static constexpr double kFigureMinimumScale = 0.7;
    // Room kept between the figure and the inner edge of the ring.
    static constexpr qreal kFigureInset = 2;

    // The text block's fonts: subtitle, figure, unit and detail.
    static QFont subtitleFont();
    static QFont figureFont();
    static QFont unitFont();
    static QFont detailFont();

    // How the figure is drawn: its scale, the title as drawn (cut with an
    // ellipsis only when it does not fit at the minimum scale) and the width
    // of title, gap and unit at that scale.
    struct FigureFit {
        double scale = 1.0;
        QString title;
        bool truncated = false;
        qreal width = 0;
    };
    static FigureFit fitFigure(const QString& title, const std::optional<QString>& unit, qreal room);
    // The width the figure may take in a ring of this diameter: the chord of
    // the ring's inner edge across the figure's line (where the block of
    // subtitle, figure and detail puts it), less the inset on both sides.
    static qreal figureRoom(qreal diameter, bool hasDetail);
    // What paint() draws of the current texts.
    FigureFit figureFit() const;

    // subtitle, title, unit, detail, absent ones left out, joined by spaces.
    static QString accessibilityLabel(const QString& subtitle, const QString& title,
                                      const std::optional<QString>& unit, const std::optional<QString>& detail);

    PremiumGauge(double progress, const ViewColor& color, const QString& title, const QString& subtitle,
                 std::optional<QString> unit = std::nullopt, std::optional<QString> detail = std::nullopt,
                 qreal diameter = 80, QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double animatedProgress() const { return m_animated; }
    // The running animation's length in seconds; 0 when none runs.
    double runningAnimationSeconds() const;
    void finishAnimation();

    void setColor(const ViewColor& color);
    void setTexts(const QString& title, const QString& subtitle, std::optional<QString> unit, std::optional<QString> detail);
    void setDiameter(qreal diameter);

    ViewColor color() const { return m_color; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    std::optional<QString> unit() const { return m_unit; }
    std::optional<QString> detail() const { return m_detail; }
    qreal diameter() const { return m_diameter; }

    QSize sizeHint() const override;

    // One element named by its label; the figure (with its unit) is its value.
    QString accessibleText() const override { return accessibilityLabel(m_subtitle, m_title, m_unit, m_detail); }
    QString accessibleValueText() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void animateToProgress();
    void updateAccessibleName();
    void paintStill(QPainter& p, const QRectF& frame, bool dark) const;
    void paintArc(QImage& image, QPointF center, qreal radius, double fraction, double glow, qreal dpr, bool dark) const;
    void invalidateStill();

    double m_progress;
    ViewColor m_color;
    QString m_title;
    QString m_subtitle;
    std::optional<QString> m_unit;
    std::optional<QString> m_detail;
    qreal m_diameter;
    double m_animated = 0;
    QVariantAnimation m_animation;
    // The track and the texts change once a publication, the arc on every
    // frame of a glide: the still part is kept as a picture, the frame's
    // backdrop.
    LineRaster::Canvas m_canvas;
    QElapsedTimer m_lastFrame;
};
