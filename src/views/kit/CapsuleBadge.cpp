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

// The size with `text` as the badge's text.
QSizeF sizeWith(const CapsuleBadge::Spec& spec, const QString& text)
{
    const QFontMetricsF metrics(spec.font);
    qreal width = 0;
    qreal height = 0;
    const bool hasSymbol = !spec.symbol.isEmpty();
    const bool hasText = !text.isEmpty();
    if (hasSymbol) {
        width += symbolSize(spec);
        height = symbolSize(spec);
    }
    if (hasText) {
        width += metrics.horizontalAdvance(text);
        height = std::max(height, metrics.height());
    }
    if (hasSymbol && hasText)
        width += spec.spacing;
    return QSizeF(width + 2 * spec.paddingH, height + 2 * spec.paddingV);
}

} // namespace

QSizeF CapsuleBadge::sizeFor(const Spec& spec)
{
    QSizeF size = sizeWith(spec, spec.text);
    if (spec.room.isEmpty())
        return size;
    // The widest sample's width; the height holds the text as well.
    qreal width = 0;
    for (const QString& sample : spec.room) {
        const QSizeF room = sizeWith(spec, sample);
        width = std::max(width, room.width());
        size.setHeight(std::max(size.height(), room.height()));
    }
    return QSizeF(width, size.height());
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
    // The content in the middle; at the leading edge where it keeps a room
    // (so a figure starts where it did), and where it has not its width.
    const QSizeF content = sizeWith(spec, spec.text) - QSizeF(2 * spec.paddingH, 2 * spec.paddingV);
    const bool leading = !spec.room.isEmpty() || content.width() > rect.width() - 2 * spec.paddingH;
    qreal x = leading ? rect.left() + spec.paddingH : rect.center().x() - content.width() / 2;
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
    const QSize before = sizeHint();
    m_spec = spec;
    // A badge that keeps its room asks for no new layout as its text changes.
    if (sizeHint() != before)
        updateGeometry();
    update();
    if (renamed)
        AccessibleElements::textChanged(this);
}

void CapsuleBadge::setText(const QString& text)
{
    const QSize before = sizeHint();
    m_spec.text = text;
    if (sizeHint() != before)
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
    // The symbol and a letter of the text: a layout may narrow a badge whose
    // size policy lets it (QSizePolicy::Maximum), and the text is then cut.
    Spec least = m_spec;
    least.room.clear();
    if (!least.text.isEmpty())
        least.text = least.text.left(1) + QChar(0x2026);
    const QSizeF s = sizeFor(least);
    return QSize(std::min(int(std::ceil(s.width())), sizeHint().width()), sizeHint().height());
}

QRectF CapsuleBadge::drawnRect() const
{
    const QSizeF s = sizeFor(m_spec);
    // Centred at its natural size when given more room.
    QRectF r(QPointF(0, 0), QSizeF(std::min<qreal>(s.width(), width()), std::min<qreal>(s.height(), height())));
    r.moveCenter(QRectF(rect()).center());
    return r;
}

bool CapsuleBadge::isCut() const
{
    if (m_spec.text.isEmpty())
        return false;
    // As paint() has it: the text cut where it runs past the padding.
    const QSizeF whole = sizeWith(m_spec, m_spec.text);
    return whole.width() > drawnRect().width() + 0.5;
}

bool CapsuleBadge::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && isCut()) {
        // The whole text, with the badge's own tip under it.
        const QString tip = toolTip();
        const QString plain = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
        const QString shown = plain.isEmpty() || plain == m_spec.text ? m_spec.text : m_spec.text + QLatin1Char('\n') + plain;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ViewTheme::plainToolTip(shown), this);
        return true;
    }
    return QWidget::event(event);
}

void CapsuleBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, drawnRect(), m_spec, ViewTheme::isDark(this));
}
