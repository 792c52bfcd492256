/*
 * Builds and paints the dashboard's footer button: a padded vertical layout holds one content
 * widget, a HoverFade eases the hover state and repaints the button, and each paint fills a
 * rounded rectangle with the colour at the opacity currentOpacity() gives, then outlines it.
 */
#include "views/dashboard/HoverButton.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kMinimumHeight = 46;
constexpr int kPadding = 5;
} // namespace

HoverButton::HoverButton(double defaultOpacity, double hoverOpacity, const ViewColor& color, QWidget* parent)
    : ContentButton(parent), m_defaultOpacity(defaultOpacity), m_hoverOpacity(hoverOpacity), m_color(color)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, 0, kPadding, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(kMinimumHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HoverButton::setContent(QWidget* content)
{
    m_content = content;
    // Mouse events pass through the content, so clicks and hover reach the button itself.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout()->addWidget(content);
}

double HoverButton::currentOpacity() const
{
    // Pressing skips the ease so the pressed tint shows at once; otherwise the fade's 0-to-1 value
    // blends the two opacities, e.g. 0.5 between 0.1 and 0.3 gives 0.2.
    return isDown() ? m_hoverOpacity : m_fade.mix(m_defaultOpacity, m_hoverOpacity);
}

QSize HoverButton::sizeHint() const
{
    const QSize content = m_content ? m_content->sizeHint() : QSize();
    // Content of 120 by 20 gives 130 by 46: width plus both paddings, height never below the
    // minimum.
    return { content.width() + 2 * kPadding, std::max(kMinimumHeight, content.height()) };
}

QSize HoverButton::minimumSizeHint() const
{
    return { 2 * kPadding, kMinimumHeight };
}

void HoverButton::enterEvent(QEnterEvent* event)
{
    m_fade.setHovered(true);
    ContentButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event)
{
    m_fade.setHovered(false);
    ContentButton::leaveEvent(event);
}

void HoverButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-point inset keeps the 1-point outline drawn on this path inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, ViewTheme::color(this, m_color, currentOpacity()));
    painter.setPen(QPen(ViewTheme::color(this, m_color, 0.14), 1));
    painter.drawPath(shape);
}
