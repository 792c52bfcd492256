/*
 * Eases a hover value between 0 and 1 with an in-out quadratic animation, storing each step and
 * repainting the owner; setHovered starts a run from wherever the value stands, and finish jumps
 * to the target.
 */
#include "views/dashboard/HoverFade.h"

#include <QWidget>

#include <cmath>

HoverFade::HoverFade(QWidget* owner, double seconds) : QObject(owner), m_owner(owner), m_seconds(seconds)
{
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_value = value.toDouble();
        m_owner->update();
    });
}

void HoverFade::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    const double target = hovered ? 1.0 : 0.0;
    m_animation.stop();
    const int ms = int(std::lround(m_seconds * 1000));
    // With no duration or a hidden owner, the value jumps straight to the target instead of
    // animating.
    if (ms <= 0 || !m_owner->isVisible()) {
        m_value = target;
        m_owner->update();
        return;
    }
    m_animation.setDuration(ms);
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.start();
}

void HoverFade::finish()
{
    m_animation.stop();
    m_value = m_hovered ? 1.0 : 0.0;
    m_owner->update();
}
