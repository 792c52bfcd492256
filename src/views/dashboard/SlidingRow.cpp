#include "views/dashboard/SlidingRow.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

SlidingRow::SlidingRow(QWidget* child, QMargins paddings, Motion motion, QWidget* parent)
    : QWidget(parent), m_child(child), m_paddings(paddings), m_motion(motion)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(paddings);
    m_layout->setSpacing(0);
    m_layout->addWidget(child);
}

void SlidingRow::setReveal(double reveal)
{
    reveal = std::clamp(std::isfinite(reveal) ? reveal : 1.0, 0.0, 1.0);
    if (reveal == m_reveal)
        return;
    if (m_reveal >= 1.0) {
        // The height to take a share of, measured as the row stands.
        m_fullHeight = m_layout->totalHeightForWidth(std::max(width(), m_layout->minimumSize().width()));
        if (m_fullHeight <= 0)
            m_fullHeight = m_layout->sizeHint().height();
    }
    m_reveal = reveal;
    if (m_reveal >= 1.0) {
        // Back to an ordinary row: the layout decides again.
        m_child->setGraphicsEffect(nullptr); // deletes the effect
        m_fade = nullptr;
        m_layout->setContentsMargins(m_paddings);
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // The effect costs a pass through an offscreen buffer: only while moving.
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(m_child);
        m_child->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(m_reveal);
    const int height = int(std::lround(m_fullHeight * m_reveal));
    const int shift = m_motion == Motion::slideAndFade ? m_fullHeight - height : 0;
    QMargins margins = m_paddings;
    margins.setTop(m_paddings.top() - shift);
    margins.setBottom(m_paddings.bottom() + shift);
    m_layout->setContentsMargins(margins);
    setFixedHeight(height);
}
