#include "views/kit/PremiumGauge.h"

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

} // namespace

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
    setAccessibleName(accessibilityLabel(m_subtitle, m_title, m_unit, m_detail));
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
    const QFont subtitleFont = ViewTheme::font(9, QFont::Medium);
    const QFont titleFont = ViewTheme::font(15, QFont::Bold, ViewTheme::FontDesign::rounded);
    const QFont unitFont = ViewTheme::font(10, QFont::Bold, ViewTheme::FontDesign::rounded);
    const QFont detailFont = ViewTheme::font(8, QFont::Medium);
    const QFontMetricsF subtitleMetrics(subtitleFont), titleMetrics(titleFont), unitMetrics(unitFont),
        detailMetrics(detailFont);
    const qreal spacing = 2;
    qreal blockHeight = subtitleMetrics.height() + spacing + titleMetrics.height();
    if (m_detail)
        blockHeight += spacing + detailMetrics.height();
    qreal y = frame.center().y() - blockHeight / 2;
    const qreal cx = frame.center().x();

    p.setFont(subtitleFont);
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(cx - textWidth / 2, y, textWidth, subtitleMetrics.height()), Qt::AlignCenter,
               elided(m_subtitle, subtitleFont, textWidth));
    y += subtitleMetrics.height() + spacing;

    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    if (m_unit) {
        // Figure and unit side by side on the first baseline, 3 points apart.
        const qreal unitWidth = unitMetrics.horizontalAdvance(*m_unit);
        const QString title = elided(m_title, titleFont, textWidth - unitWidth - 3);
        const qreal titleWidth = titleMetrics.horizontalAdvance(title);
        const qreal total = titleWidth + 3 + unitWidth;
        const qreal baseline = y + titleMetrics.ascent();
        p.setFont(titleFont);
        p.drawText(QPointF(cx - total / 2, baseline), title);
        p.setFont(unitFont);
        p.drawText(QPointF(cx - total / 2 + titleWidth + 3, baseline), *m_unit);
    } else {
        p.setFont(titleFont);
        p.drawText(QRectF(cx - textWidth / 2, y, textWidth, titleMetrics.height()), Qt::AlignCenter,
                   elided(m_title, titleFont, textWidth));
    }
    y += titleMetrics.height() + spacing;

    if (m_detail) {
        p.setFont(detailFont);
        p.setPen(ViewTheme::color(NamedColor::Secondary, dark, 0.8));
        p.drawText(QRectF(cx - textWidth / 2, y, textWidth, detailMetrics.height()), Qt::AlignCenter,
                   elided(*m_detail, detailFont, textWidth));
    }
}
