/*
 * Slides a section body's maximum height between its current and target height, with a matching
 * opacity fade, all driven by one animation from 0 to 1. setExpanded records the target and picks
 * the starting height, and the valueChanged handler interpolates between the two. settle() runs at
 * the end, or in place of an animation: it removes the fade, lifts the height cap and sets the
 * visibility.
 */
#include "views/history/SectionCollapse.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>
#include <cmath>

SectionCollapse::SectionCollapse(QWidget* body, QObject* parent)
    : QObject(parent)
    , m_body(body)
{
    // The standard ease-in-out timing curve.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    m_animation.setEasingCurve(curve);
    m_animation.setDuration(kDurationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_body || !isRunning())
            return;
        const double progress = value.toDouble();
        // E.g. sliding from 0 to 200, progress 0.5 caps the body at 100; a reversal from 120 to 0
        // at progress 0.25 gives 120 + lround(-30) = 90.
        m_body->setMaximumHeight(m_from + static_cast<int>(std::lround((m_to - m_from) * progress)));
        if (m_fade)
            m_fade->setOpacity(m_expanded ? progress : 1.0 - progress);
    });
    connect(&m_animation, &QAbstractAnimation::finished, this, &SectionCollapse::settle);
}

int SectionCollapse::fullHeight() const
{
    if (m_body->hasHeightForWidth() && m_body->width() > 0)
        return m_body->heightForWidth(m_body->width());
    return m_body->sizeHint().height();
}

void SectionCollapse::setExpanded(bool expanded, bool animated)
{
    if (!m_body)
        return;
    // With the state unchanged and nothing running, this only brings the visibility back in line,
    // and nothing animates.
    if (expanded == m_expanded && !isRunning()) {
        m_body->setVisible(expanded);
        return;
    }
    m_expanded = expanded;
    const QWidget* window = m_body->window();
    if (!animated || !window || !window->isVisible()) {
        m_animation.stop();
        settle();
        return;
    }
    // From wherever the body stands now (a reversal mid-way included).
    m_from = isRunning() ? m_body->maximumHeight() : m_body->isVisible() ? m_body->height() : 0;
    m_animation.stop();
    if (expanded) {
        // The cap is set before show() so the body appears at its starting height rather than at
        // full size for a frame.
        m_body->setMaximumHeight(m_from);
        m_body->show();
    }
    // fullHeight prefers height-for-width at the current width, so wrapped text gets the height it
    // really needs.
    m_to = expanded ? fullHeight() : 0;
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_body);
        m_body->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(expanded ? 0.0 : 1.0);
    m_animation.start();
}

void SectionCollapse::finish()
{
    if (isRunning())
        m_animation.setCurrentTime(m_animation.duration()); // ends the run, which settles
}

void SectionCollapse::settle()
{
    if (!m_body)
        return;
    m_body->setGraphicsEffect(nullptr); // deletes the fade
    // Lifting the cap hands the body's size back to its layout once the slide is over.
    m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    m_body->setVisible(m_expanded);
}
