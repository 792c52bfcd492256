#include "views/kit/PremiumGauge.h"

#include "views/kit/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double animationTarget(double progress)
{
    // The arc clamps anyway; a finite target in 0...1 keeps the animation sound.
    return PremiumGauge::arcFraction(progress);
}

QString elided(const QString& text, const QFont& font, qreal width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max<qreal>(0, width));
}

// Figure and unit stand side by side, this far apart at full size.
constexpr qreal kUnitGap = 3;
// The lines of the text block stand this far apart.
constexpr qreal kLineSpacing = 2;

// The text block's height and where its figure line starts, from its top.
struct BlockLayout {
    qreal height = 0;
    qreal figureTop = 0;
};

BlockLayout blockLayout(bool hasDetail)
{
    BlockLayout block;
    block.figureTop = QFontMetricsF(PremiumGauge::subtitleFont()).height() + kLineSpacing;
    block.height = block.figureTop + QFontMetricsF(PremiumGauge::figureFont()).height();
    if (hasDetail)
        block.height += kLineSpacing + QFontMetricsF(PremiumGauge::detailFont()).height();
    return block;
}

} // namespace

QFont PremiumGauge::subtitleFont()
{
    return ViewTheme::font(9, QFont::Medium);
}

QFont PremiumGauge::figureFont()
{
    return ViewTheme::font(15, QFont::Bold, ViewTheme::FontDesign::rounded);
}

QFont PremiumGauge::unitFont()
{
    return ViewTheme::font(10, QFont::Bold, ViewTheme::FontDesign::rounded);
}

QFont PremiumGauge::detailFont()
{
    return ViewTheme::font(8, QFont::Medium);
}

qreal PremiumGauge::figureRoom(qreal diameter, bool hasDetail)
{
    // The ring's line is centred on the frame's edge.
    const qreal inner = diameter / 2 - kLineWidth / 2;
    const BlockLayout block = blockLayout(hasDetail);
    // The figure's line, from the ring's centre: its farther edge sets the
    // narrowest chord it crosses.
    const qreal top = block.figureTop - block.height / 2;
    const qreal bottom = top + QFontMetricsF(figureFont()).height();
    const qreal reach = std::max(std::abs(top), std::abs(bottom));
    if (reach >= inner)
        return 0;
    return std::max<qreal>(0, 2 * std::sqrt(inner * inner - reach * reach) - 2 * kFigureInset);
}

PremiumGauge::FigureFit PremiumGauge::fitFigure(const QString& title, const std::optional<QString>& unit, qreal room)
{
    room = std::max<qreal>(0, room);
    const QFontMetricsF titleMetrics(figureFont());
    const qreal titleWidth = titleMetrics.horizontalAdvance(title);
    const qreal unitWidth = unit ? QFontMetricsF(unitFont()).horizontalAdvance(*unit) + kUnitGap : 0;
    const qreal natural = titleWidth + unitWidth;
    FigureFit fit;
    fit.scale = natural > room && natural > 0 ? std::max(kFigureMinimumScale, room / natural) : 1.0;
    fit.title = title;
    // Text does not always measure exactly in proportion to its size: the
    // width is measured again at the scale it is drawn at.
    const auto measure = [&](const QString& text) {
        const qreal t = QFontMetricsF(ShrinkToFitLabel::scaled(figureFont(), fit.scale)).horizontalAdvance(text);
        const qreal u = unit ? QFontMetricsF(ShrinkToFitLabel::scaled(unitFont(), fit.scale)).horizontalAdvance(*unit)
                + kUnitGap * fit.scale
                             : 0;
        return std::pair { t, u };
    };
    auto [t, u] = measure(title);
    while (t + u > room && fit.scale > kFigureMinimumScale) {
        fit.scale = std::max(kFigureMinimumScale, fit.scale - 0.01);
        std::tie(t, u) = measure(title);
    }
    if (t + u > room) {
        // At the smallest size it still does not fit: only now is it cut.
        fit.title = elided(title, ShrinkToFitLabel::scaled(figureFont(), fit.scale), room - u);
        fit.truncated = fit.title != title;
        t = QFontMetricsF(ShrinkToFitLabel::scaled(figureFont(), fit.scale)).horizontalAdvance(fit.title);
    }
    fit.width = t + u;
    return fit;
}

PremiumGauge::FigureFit PremiumGauge::figureFit() const
{
    return fitFigure(m_title, m_unit, figureRoom(m_diameter, m_detail.has_value()));
}

double PremiumGauge::arcFraction(double animatedProgress)
{
    if (!std::isfinite(animatedProgress))
        return animatedProgress > 0 ? 1.0 : 0.0;
    return std::clamp(animatedProgress, 0.0, 1.0);
}

double PremiumGauge::glowOpacity(double animatedProgress)
{
    return animatedProgress > 0 ? 0.4 : 0.0;
}

double PremiumGauge::animationSeconds(double animatedProgressNow)
{
    return animatedProgressNow == 0 ? kFirstSweepSeconds : kGlideSeconds;
}

QString PremiumGauge::accessibilityLabel(const QString& subtitle, const QString& title,
                                         const std::optional<QString>& unit, const std::optional<QString>& detail)
{
    QStringList parts { subtitle, title };
    if (unit)
        parts << *unit;
    if (detail)
        parts << *detail;
    return parts.join(QLatin1Char(' '));
}

PremiumGauge::PremiumGauge(double progress, const ViewColor& color, const QString& title, const QString& subtitle,
                           std::optional<QString> unit, std::optional<QString> detail, qreal diameter,
                           QWidget* parent)
    : QWidget(parent),
      m_progress(progress),
      m_color(color),
      m_title(title),
      m_subtitle(subtitle),
      m_unit(std::move(unit)),
      m_detail(std::move(detail)),
      m_diameter(std::max<qreal>(0, diameter))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_animated = value.toDouble();
        // The ring is small: a repaint every other screen frame is smooth
        // enough and halves what a glide costs.
        if (!m_lastFrame.isValid() || m_lastFrame.elapsed() >= 1000 / kFramesPerSecond
            || m_animated == m_animation.endValue().toDouble()) {
            m_lastFrame.start();
            update();
        }
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] { update(); });
    updateAccessibleName();
}

void PremiumGauge::setProgress(double progress)
{
    if (progress == m_progress || (std::isnan(progress) && std::isnan(m_progress)))
        return;
    m_progress = progress;
    if (isVisible())
        animateToProgress();
}

void PremiumGauge::animateToProgress()
{
    // A new value cancels the animation still running and starts from the
    // value drawn now.
    m_animation.stop();
    const double target = animationTarget(m_progress);
    // A step smaller than a pixel or two of the ring is not worth a glide:
    // the arc takes it at once.
    if (std::abs(target - m_animated) < kSmallestGlide) {
        m_animated = target;
        update();
        return;
    }
    m_animation.setDuration(int(std::lround(animationSeconds(m_animated) * 1000)));
    m_animation.setStartValue(m_animated);
    m_animation.setEndValue(target);
    m_animation.start();
}

double PremiumGauge::runningAnimationSeconds() const
{
    return m_animation.state() == QAbstractAnimation::Running ? m_animation.duration() / 1000.0 : 0.0;
}

void PremiumGauge::finishAnimation()
{
    if (m_animation.state() == QAbstractAnimation::Running)
        m_animation.setCurrentTime(m_animation.duration());
    m_animation.stop();
    m_animated = animationTarget(m_progress);
    update();
}

void PremiumGauge::setColor(const ViewColor& color)
{
    m_color = color;
    invalidateStill();
}

void PremiumGauge::setTexts(const QString& title, const QString& subtitle, std::optional<QString> unit,
                            std::optional<QString> detail)
{
    m_title = title;
    m_subtitle = subtitle;
    m_unit = std::move(unit);
    m_detail = std::move(detail);
    updateAccessibleName();
    invalidateStill();
}

void PremiumGauge::setDiameter(qreal diameter)
{
    m_diameter = std::max<qreal>(0, diameter);
    updateGeometry();
    invalidateStill();
}

void PremiumGauge::invalidateStill()
{
    m_canvas.invalidate();
    update();
}

QString PremiumGauge::accessibleValueText() const
{
    return m_unit ? m_title + QLatin1Char(' ') + *m_unit : m_title;
}

void PremiumGauge::updateAccessibleName()
{
    AccessibleElements::setName(this, accessibilityLabel(m_subtitle, m_title, m_unit, m_detail));
}

QSize PremiumGauge::sizeHint() const
{
    const int side = int(std::ceil(m_diameter + 2 * kOuterMargin));
    return QSize(side, side);
}

QSize PremiumGauge::minimumSizeHint() const
{
    return sizeHint();
}

void PremiumGauge::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_animated != animationTarget(m_progress))
        animateToProgress();
}

void PremiumGauge::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing runs while hidden; the drawn value jumps to where it was going.
    if (m_animation.state() == QAbstractAnimation::Running) {
        m_animation.stop();
        m_animated = animationTarget(m_progress);
    }
}

void PremiumGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool dark = ViewTheme::isDark(this);
    const qreal dpr = LineRaster::pixelRatio(p, this);
    const QRectF frame(QPointF(width() / 2.0 - m_diameter / 2, height() / 2.0 - m_diameter / 2),
                       QSizeF(m_diameter, m_diameter));
    // Track and texts come from the kept picture while nothing they show
    // changed; the arc is drawn over them on every frame.
    QImage& image = m_canvas.begin(size(), dpr, dark ? 1 : 0, [&](QPainter& still) { paintStill(still, frame, dark); });
    if (image.isNull())
        return;
    // The arc's length in steps of 1/16 degree, as arcs are drawn elsewhere:
    // a value too small for one step draws no arc.
    const double fraction = std::lround(arcFraction(m_animated) * 360 * 16) / (360.0 * 16);
    if (fraction > 0)
        paintArc(image, frame.center() * dpr, m_diameter / 2 * dpr, fraction, glowOpacity(m_animated), dpr, dark);
    m_canvas.draw(p);
}

void PremiumGauge::paintArc(QImage& image, QPointF center, qreal radius, double fraction, double glow, qreal dpr,
                            bool dark) const
{
    // The arc and its glow are the gauge's colour at several opacities: the
    // glow (radius 3) as three bands 6, 3.5 and 1.5 points wider than the
    // line and fading outwards, then the line itself. Each pixel near the
    // ring takes them all in one blend.
    const QColor color = m_color.resolve(dark);
    const LineRaster::Paint opaque(QColor(color.red(), color.green(), color.blue()));
    const float alpha = color.alphaF();
    const float unit = float(dpr);
    struct Band {
        float halfWidth, alpha;
    };
    const float glowAlpha = float(glow) * alpha;
    const Band bands[] = {
        { float(kLineWidth + 6) / 2 * unit, glowAlpha * 0.12f },
        { float(kLineWidth + 3.5) / 2 * unit, glowAlpha * 0.22f },
        { float(kLineWidth + 1.5) / 2 * unit, glowAlpha * 0.35f },
        { float(kLineWidth) / 2 * unit, alpha },
    };
    const float reach = (glow > 0 ? bands[0].halfWidth : bands[3].halfWidth) + 0.5f;
    // What all bands let through, by distance from the arc.
    const LineRaster::Table keep(reach, [&](float d) {
        float through = 1;
        for (const Band& band : bands)
            through *= 1.0f - band.alpha * LineRaster::coverage(d, band.halfWidth);
        return through;
    });
    const LineRaster::ArcDistance arc(center, float(radius), fraction >= 1 ? 2 * std::numbers::pi : fraction * 2 * std::numbers::pi);

    const float cx = float(center.x()), cy = float(center.y()), r = float(radius);
    const float outer = r + reach, inner = r - reach;
    const int w = image.width(), h = image.height();
    const auto fill = [&](int y, float from, float to) {
        const int first = int(std::clamp(std::ceil(from - 0.5f), 0.0f, float(w)));
        const int last = int(std::clamp(std::floor(to - 0.5f), -1.0f, float(w - 1)));
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = first; x <= last; ++x) {
            const float through = keep(arc(float(x) + 0.5f, float(y) + 0.5f));
            if (through < 1.0f)
                opaque.over(row[x], 1.0f - through);
        }
    };
    // Only the pixels of the annulus the bands can reach.
    const int top = int(std::clamp(std::floor(cy - outer), 0.0f, float(h)));
    const int bottom = int(std::clamp(std::ceil(cy + outer), 0.0f, float(h)));
    for (int y = top; y < bottom; ++y) {
        const float dy = std::abs(float(y) + 0.5f - cy);
        if (dy >= outer)
            continue;
        const float half = std::sqrt(outer * outer - dy * dy);
        if (inner > 0 && dy < inner) {
            const float hole = std::sqrt(inner * inner - dy * dy);
            fill(y, cx - half, cx - hole);
            fill(y, cx + hole, cx + half);
        } else {
            fill(y, cx - half, cx + half);
        }
    }
}

void PremiumGauge::paintStill(QPainter& p, const QRectF& frame, bool dark) const
{
    QPen track(m_color.resolve(dark, 0.18), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    track.setMiterLimit(10);
    p.setBrush(Qt::NoBrush);
    p.setPen(track);
    p.drawEllipse(frame);

    // The text block: subtitle, figure (+ unit), detail; 2 points apart.
    const qreal textWidth = m_diameter - 2 * (kLineWidth + 4);
    const QFont subtitle = subtitleFont(), title = figureFont(), detail = detailFont();
    const QFontMetricsF subtitleMetrics(subtitle), titleMetrics(title), detailMetrics(detail);
    const BlockLayout block = blockLayout(m_detail.has_value());
    qreal y = frame.center().y() - block.height / 2;
    const qreal cx = frame.center().x();

    p.setFont(subtitle);
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(cx - textWidth / 2, y, textWidth, subtitleMetrics.height()), Qt::AlignCenter,
               elided(m_subtitle, subtitle, textWidth));
    y += block.figureTop;

    // The figure shrinks to fit the ring before it is cut; a smaller one
    // stays centred on its line.
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    const FigureFit fit = figureFit();
    const QFont scaledTitle = ShrinkToFitLabel::scaled(title, fit.scale);
    const QFontMetricsF scaledMetrics(scaledTitle);
    const qreal baseline = y + (titleMetrics.height() - scaledMetrics.height()) / 2 + scaledMetrics.ascent();
    const qreal left = cx - fit.width / 2;
    p.setFont(scaledTitle);
    p.drawText(QPointF(left, baseline), fit.title);
    if (m_unit) {
        // Figure and unit side by side on the first baseline, 3 points apart.
        p.setFont(ShrinkToFitLabel::scaled(unitFont(), fit.scale));
        p.drawText(QPointF(left + scaledMetrics.horizontalAdvance(fit.title) + kUnitGap * fit.scale, baseline), *m_unit);
    }
    y += titleMetrics.height() + kLineSpacing;

    if (m_detail) {
        p.setFont(detail);
        p.setPen(ViewTheme::color(NamedColor::Secondary, dark, 0.8));
        p.drawText(QRectF(cx - textWidth / 2, y, textWidth, detailMetrics.height()), Qt::AlignCenter,
                   elided(*m_detail, detail, textWidth));
    }
}
