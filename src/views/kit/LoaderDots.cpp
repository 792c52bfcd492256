/*
 * Draws the three bobbing dots. offsetAt turns a dot's index and a time into a vertical offset,
 * elapsed supplies that time, and a 33 ms timer repaints only while the row is shown. Hiding banks
 * the time run so far, so the wave resumes where it stopped.
 */
#include "views/kit/LoaderDots.h"

#include <QPainter>

#include <cmath>

double LoaderDots::offsetAt(int index, double seconds)
{
    // Dot i lags i × kStagger and rests at +kTravel before its start or for a non-finite time;
    // index 1 at 0.4 s gives t 0.25, phase 0.5, eased 0.5, offset 0.
    const double t = seconds - index * kStagger;
    if (!std::isfinite(t) || t <= 0)
        return kTravel;
    const double phase = t / kHalfPeriod;
    const double leg = std::floor(phase);
    const double f = phase - leg;
    const double eased = f < 0.5 ? 2 * f * f : 1 - std::pow(-2 * f + 2, 2) / 2;
    // Even legs run from +kTravel to −kTravel, odd legs back.
    const bool goingUp = std::fmod(leg, 2.0) == 0;
    return goingUp ? kTravel - 2 * kTravel * eased : -kTravel + 2 * kTravel * eased;
}

LoaderDots::LoaderDots(const ViewColor& color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(33);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void LoaderDots::setColor(const ViewColor& color)
{
    m_color = color;
    update();
}

double LoaderDots::elapsed() const
{
    // A frozen test time overrides the clock entirely.
    if (m_frozen)
        return *m_frozen;
    return m_before + (m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0.0);
}

void LoaderDots::setElapsedForTesting(double seconds)
{
    m_frozen = seconds;
    m_timer.stop();
    update();
}

QSize LoaderDots::sizeHint() const
{
    return QSize(int(std::ceil(3 * kDot + 2 * kSpacing)), int(kHeight));
}

void LoaderDots::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_frozen) {
        m_clock.start();
        m_timer.start();
    }
}

void LoaderDots::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Banks the run before invalidating, so elapsed keeps counting from here on the next show.
    if (m_clock.isValid())
        m_before += m_clock.elapsed() / 1000.0;
    m_clock.invalidate();
    m_timer.stop();
}

void LoaderDots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color.resolve(ViewTheme::isDark(this)));
    const double t = elapsed();
    const double rowWidth = 3 * kDot + 2 * kSpacing;
    double x = (width() - rowWidth) / 2;
    const double cy = height() / 2.0;
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QRectF(x, cy - kDot / 2 + offsetAt(i, t), kDot, kDot));
        x += kDot + kSpacing;
    }
}
