#include "views/center/CenterStatusCapsule.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/ViewTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kDot = 8;
constexpr qreal kGap = 8;
constexpr qreal kPadH = 12;
constexpr qreal kPadV = 7;
// The least room of the sentence beside other things: narrower, it takes
// more lines.
constexpr qreal kLeastTextWidth = 120;
// Where the sentence starts, past the padding and the dot.
constexpr qreal kTextLeft = kPadH + kDot + kGap;

QFont sentenceFont()
{
    return ViewTheme::font(12, QFont::DemiBold);
}

qreal lineHeight()
{
    return QFontMetricsF(sentenceFont()).height();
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
    const bool changed = sentence != m_sentence;
    m_sentence = sentence;
    m_color = color;
    AccessibleElements::setName(this, sentence);
    ViewTheme::setPlainToolTip(this, sentence);
    if (changed)
        sentenceChanged();
    update();
}

void CenterStatusCapsule::setMaximumLines(int lines)
{
    lines = std::max(1, lines);
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    sentenceChanged();
}

void CenterStatusCapsule::sentenceChanged()
{
    m_fitWidth = -1;
    updateGeometry();
    update();
}

int CenterStatusCapsule::heightOfLines(int lines)
{
    return int(std::ceil(kPadV * 2 + std::max<qreal>(kDot, lineHeight() * std::max(1, lines))));
}

int CenterStatusCapsule::leastWidth()
{
    return int(std::ceil(kTextLeft + kLeastTextWidth + kPadH));
}

const ShrinkToFitLabel::Fit& CenterStatusCapsule::linesAt(int width) const
{
    if (m_fitWidth != width) {
        m_fit = ShrinkToFitLabel::fit(m_sentence, sentenceFont(), std::max<qreal>(1, width - kTextLeft - kPadH),
                                      m_maximumLines, 1.0);
        m_fitWidth = width;
    }
    return m_fit;
}

ShrinkToFitLabel::Fit CenterStatusCapsule::shownLines() const
{
    return linesAt(width());
}

QSize CenterStatusCapsule::sizeHint() const
{
    const qreal width = kTextLeft + QFontMetricsF(sentenceFont()).horizontalAdvance(m_sentence) + kPadH;
    return { int(std::ceil(width)) + 1, heightOfLines(1) };
}

QSize CenterStatusCapsule::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return { std::min(full.width(), leastWidth()), full.height() };
}

bool CenterStatusCapsule::hasHeightForWidth() const
{
    return true;
}

int CenterStatusCapsule::heightForWidth(int width) const
{
    return heightOfLines(int(linesAt(width).lines.size()));
}

void CenterStatusCapsule::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        sentenceChanged();
}

void CenterStatusCapsule::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const ShrinkToFitLabel::Fit& fit = linesAt(width());
    // As high as its lines, in the middle of a taller place: one line looks
    // like a capsule of one line wherever it stands.
    const qreal height = std::min<qreal>(this->height(), heightOfLines(int(fit.lines.size())));
    const QRectF box(0, (this->height() - height) / 2, width(), height);
    // Rounded as a capsule on one line; on more, its ends keep that radius.
    const qreal radius = std::min<qreal>(box.height(), heightOfLines(1)) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    p.fillPath(capsule, ViewTheme::color(m_color, dark, tintOpacity));

    // The dot stands beside the first line.
    const qreal line = lineHeight();
    const qreal top = box.top() + (box.height() - line * fit.lines.size()) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(ViewTheme::color(m_color, dark));
    p.drawEllipse(QRectF(kPadH, top + (line - kDot) / 2, kDot, kDot));

    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    p.setFont(sentenceFont());
    p.setLayoutDirection(layoutDirection());
    const QRectF text = box.adjusted(kTextLeft, 0, -kPadH, 0);
    p.setClipRect(text.adjusted(0, 0, 1, 0));
    // Each line on its own baseline, so that a character drawn from a taller
    // fallback font (the marks that set a name off) moves no line.
    const QFontMetricsF metrics(sentenceFont());
    for (int i = 0; i < fit.lines.size(); ++i) {
        const qreal x = layoutDirection() == Qt::RightToLeft ? text.right() - metrics.horizontalAdvance(fit.lines[i])
                                                              : text.left();
        p.drawText(QPointF(x, top + i * line + metrics.ascent()), fit.lines[i]);
    }
}
