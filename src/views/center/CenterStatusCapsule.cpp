#include "views/center/CenterStatusCapsule.h"

#include "views/kit/ViewTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kDot = 8;
constexpr qreal kGap = 8;
constexpr qreal kPadH = 12;
constexpr qreal kPadV = 7;

QFont sentenceFont()
{
    return ViewTheme::font(12, QFont::DemiBold);
}
} // namespace

CenterStatusCapsule::CenterStatusCapsule(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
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
    if (resized)
        updateGeometry();
    update();
}

QSize CenterStatusCapsule::sizeHint() const
{
    const QFontMetricsF metrics(sentenceFont());
    const qreal width = kPadH * 2 + kDot + kGap + metrics.horizontalAdvance(m_sentence);
    const qreal height = kPadV * 2 + std::max<qreal>(kDot, metrics.height());
    return QSizeF(width, height).toSize() + QSize(1, 0);
}

QSize CenterStatusCapsule::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return { std::min(full.width(), 160), full.height() };
}

void CenterStatusCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF box = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(capsule, ViewTheme::color(m_color, dark, tintOpacity));

    const QRectF dot(kPadH, (box.height() - kDot) / 2, kDot, kDot);
    p.setPen(Qt::NoPen);
    p.setBrush(ViewTheme::color(m_color, dark));
    p.drawEllipse(dot);

    p.setFont(sentenceFont());
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    const QRectF text(dot.right() + kGap, 0, box.width() - dot.right() - kGap - kPadH, box.height());
    const QString shown = QFontMetricsF(p.font()).elidedText(m_sentence, Qt::ElideRight, text.width());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}
