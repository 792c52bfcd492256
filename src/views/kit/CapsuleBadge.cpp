#include "views/kit/CapsuleBadge.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

double pointsOf(const QFont& font)
{
    return font.pointSizeF() * 96.0 / 72.0;
}

double symbolSize(const CapsuleBadge::Spec& spec)
{
    return spec.symbolPoints > 0 ? spec.symbolPoints : pointsOf(spec.font);
}

} // namespace

QSizeF CapsuleBadge::sizeFor(const Spec& spec)
{
    const QFontMetricsF metrics(spec.font);
    qreal width = 0;
    qreal height = 0;
    const bool hasSymbol = !spec.symbol.isEmpty();
    const bool hasText = !spec.text.isEmpty();
    if (hasSymbol) {
        width += symbolSize(spec);
        height = symbolSize(spec);
    }
    if (hasText) {
        width += metrics.horizontalAdvance(spec.text);
        height = std::max(height, metrics.height());
    }
    if (hasSymbol && hasText)
        width += spec.spacing;
    return QSizeF(width + 2 * spec.paddingH, height + 2 * spec.paddingV);
}

void CapsuleBadge::paint(QPainter& p, const QRectF& rect, const Spec& spec, bool dark)
{
    if (rect.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(spec.cornerRadius.value_or(rect.height() / 2), std::min(rect.width(), rect.height()) / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(spec.fill ? spec.fill->resolve(dark) : spec.color.resolve(dark, 0.15));
    p.drawRoundedRect(rect, radius, radius);

    const QColor foreground = spec.color.resolve(dark);
    const QSizeF content = sizeFor(spec) - QSizeF(2 * spec.paddingH, 2 * spec.paddingV);
    // Centred; from the leading padding on where the text is cut.
    qreal x = std::max(rect.center().x() - content.width() / 2, rect.left() + spec.paddingH);
    const qreal cy = rect.center().y();
    p.setClipRect(rect);
    if (!spec.symbol.isEmpty()) {
        const double s = symbolSize(spec);
        SymbolCatalog::paint(p, spec.symbol, QRectF(x, cy - s / 2, s, s), foreground);
        x += s + (spec.text.isEmpty() ? 0 : spec.spacing);
    }
    if (!spec.text.isEmpty()) {
        p.setFont(spec.font);
        p.setPen(spec.textColor ? spec.textColor->resolve(dark) : foreground);
        const QFontMetricsF metrics(spec.font);
        const qreal available = rect.right() - spec.paddingH - x;
        const QString shown = metrics.elidedText(spec.text, Qt::ElideRight, std::max<qreal>(0, available + 0.5));
        p.drawText(QRectF(x, cy - metrics.height() / 2, std::max<qreal>(0, available + 1), metrics.height()),
                   int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    }
    p.restore();
}

CapsuleBadge::CapsuleBadge(QWidget* parent) : QWidget(parent)
{
    m_spec.font = ViewTheme::font(11, QFont::Bold);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CapsuleBadge::CapsuleBadge(const Spec& spec, QWidget* parent) : CapsuleBadge(parent)
{
    setSpec(spec);
}

void CapsuleBadge::setSpec(const Spec& spec)
{
    const bool renamed = spec.text != m_spec.text;
    m_spec = spec;
    updateGeometry();
    update();
    if (renamed)
        AccessibleElements::textChanged(this);
}

void CapsuleBadge::setText(const QString& text)
{
    m_spec.text = text;
    updateGeometry();
    update();
    AccessibleElements::textChanged(this);
}

QSize CapsuleBadge::sizeHint() const
{
    const QSizeF s = sizeFor(m_spec);
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize CapsuleBadge::minimumSizeHint() const
{
    Spec least = m_spec;
    if (!least.text.isEmpty())
        least.text = least.text.left(1) + QChar(0x2026);
    const QSizeF s = sizeFor(least);
    return QSize(std::min(int(std::ceil(s.width())), sizeHint().width()), sizeHint().height());
}

bool CapsuleBadge::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && isCut() && !m_spec.text.isEmpty()) {
        // The whole text, with the tip of the badge's own under it.
        QString words = m_spec.text;
        const QString tip = toolTip();
        const QString help = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        if (!help.isEmpty() && help != words)
            words += QLatin1Char('\n') + help;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ViewTheme::plainToolTip(words), this);
        return true;
    }
    return QWidget::event(event);
}

void CapsuleBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QSizeF s = sizeFor(m_spec);
    // Centred at its natural size when given more room.
    QRectF r(QPointF(0, 0), QSizeF(std::min<qreal>(s.width(), width()), std::min<qreal>(s.height(), height())));
    r.moveCenter(QRectF(rect()).center());
    paint(p, r, m_spec, ViewTheme::isDark(this));
}
