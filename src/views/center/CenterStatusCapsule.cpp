#include "views/center/CenterStatusCapsule.h"

#include "views/kit/ViewTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {
constexpr qreal kDot = 8;
constexpr qreal kGap = 8;
constexpr qreal kPadH = 12;
constexpr qreal kPadV = 7;
// The least room of the sentence: narrower, it takes more lines.
constexpr qreal kLeastTextWidth = 120;

QFont sentenceFont()
{
    return ViewTheme::font(12, QFont::DemiBold);
}

qreal lineHeight()
{
    return std::max<qreal>(kDot, QFontMetricsF(sentenceFont()).height());
}

// Breaks the sentence into lines `width` wide, at word boundaries where it
// can (a long process name anywhere), and answers their height.
qreal layOut(QTextLayout& layout, const QString& text, qreal width, Qt::LayoutDirection direction)
{
    layout.setText(text);
    layout.setFont(sentenceFont());
    QTextOption option(Qt::AlignLeft);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    const qreal height = QFontMetricsF(sentenceFont()).height();
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, y));
        y += height;
    }
    layout.endLayout();
    return std::max<qreal>(y, height);
}
} // namespace

CenterStatusCapsule::CenterStatusCapsule(QWidget* parent) : QWidget(parent)
{
    // At most its sentence's width; narrower, the sentence wraps and the
    // capsule grows down to hold its lines.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CenterStatusCapsule::setStatus(const QString& sentence, NamedColor color)
{
    if (sentence == m_sentence && color == m_color)
        return;
    const bool resized = sentence != m_sentence;
    m_sentence = sentence;
    m_color = color;
    setAccessibleName(sentence);
    ViewTheme::setPlainToolTip(this, sentence);
    if (resized) {
        m_heightForWidth = { -1, 0 };
        updateGeometry();
    }
    update();
}

QSize CenterStatusCapsule::sizeHint() const
{
    const QFontMetricsF metrics(sentenceFont());
    const qreal width = kPadH * 2 + kDot + kGap + metrics.horizontalAdvance(m_sentence);
    return QSize(int(std::ceil(width)) + 1, int(std::ceil(kPadV * 2 + lineHeight())));
}

QSize CenterStatusCapsule::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return { std::min(full.width(), int(std::ceil(kPadH * 2 + kDot + kGap + kLeastTextWidth))), full.height() };
}

bool CenterStatusCapsule::hasHeightForWidth() const
{
    return true;
}

int CenterStatusCapsule::heightForWidth(int width) const
{
    if (m_heightForWidth.first != width) {
        QTextLayout layout;
        const qreal text = layOut(layout, m_sentence, width - textLeft() - kPadH, layoutDirection());
        m_heightForWidth = { width, int(std::ceil(kPadV * 2 + std::max(text, lineHeight()))) };
    }
    return m_heightForWidth.second;
}

qreal CenterStatusCapsule::textLeft()
{
    return kPadH + kDot + kGap;
}

void CenterStatusCapsule::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        m_heightForWidth = { -1, 0 };
        updateGeometry();
    }
}

void CenterStatusCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF box = rect();
    // Rounded as a capsule on one line; on more, its ends keep that radius.
    const qreal radius = std::min(box.height(), kPadV * 2 + lineHeight()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    p.fillPath(capsule, ViewTheme::color(m_color, dark, tintOpacity));

    // The sentence is broken at the width it is drawn at; the dot stands
    // beside its first line.
    QTextLayout layout;
    const qreal textHeight = layOut(layout, m_sentence, box.width() - textLeft() - kPadH, layoutDirection());
    const qreal top = std::max<qreal>(0, (box.height() - textHeight) / 2);
    const qreal firstLine = QFontMetricsF(sentenceFont()).height();
    const QRectF dot(kPadH, top + (firstLine - kDot) / 2, kDot, kDot);
    p.setPen(Qt::NoPen);
    p.setBrush(ViewTheme::color(m_color, dark));
    p.drawEllipse(dot);

    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    p.setClipRect(box.adjusted(textLeft(), 0, -kPadH + 1, 0));
    layout.draw(&p, QPointF(textLeft(), top));
}
