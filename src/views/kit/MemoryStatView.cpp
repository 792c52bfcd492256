/*
 * Draws one memory figure as a value line over a caption line. Each line is fitted to the widget's
 * width on a single line at a floor scale and drawn centred. setValues and the constructor keep
 * the accessible name as label plus value.
 */
#include "views/kit/MemoryStatView.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QFont& valueFont()
{
    // Built once and shared, so measuring and painting use the same font.
    static const QFont f = ViewTheme::font(11, QFont::Bold, ViewTheme::FontDesign::rounded);
    return f;
}
const QFont& labelFont()
{
    static const QFont f = ViewTheme::font(9, QFont::Medium);
    return f;
}
constexpr qreal kSpacing = 2;

} // namespace

MemoryStatView::MemoryStatView(const QString& label, const QString& value, const ViewColor& color, QWidget* parent)
    : QWidget(parent), m_label(label), m_value(value), m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleElements::setName(this, m_label + QLatin1Char(' ') + m_value);
}

void MemoryStatView::setValues(const QString& label, const QString& value, const ViewColor& color)
{
    // Unchanged input skips renaming and repainting.
    if (label == m_label && value == m_value && color == m_color)
        return;
    m_label = label;
    m_value = value;
    m_color = color;
    AccessibleElements::setName(this, m_label + QLatin1Char(' ') + m_value);
    update();
}

double MemoryStatView::valueScale() const
{
    return ShrinkToFitLabel::fit(m_value, valueFont(), width(), 1, kValueMinimumScale).scale;
}

double MemoryStatView::labelScale() const
{
    return ShrinkToFitLabel::fit(m_label, labelFont(), width(), 1, kLabelMinimumScale).scale;
}

QSize MemoryStatView::sizeHint() const
{
    const QFontMetricsF v(valueFont()), l(labelFont());
    const qreal w = std::max(v.horizontalAdvance(m_value), l.horizontalAdvance(m_label));
    return QSize(int(std::ceil(w)), int(std::ceil(v.height() + kSpacing + l.height())));
}

QSize MemoryStatView::minimumSizeHint() const
{
    // A zero minimum width lets layouts squeeze the figure, which then shrinks or cuts its texts.
    return QSize(0, sizeHint().height());
}

void MemoryStatView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QFontMetricsF v(valueFont()), l(labelFont());
    // The block height comes from the unscaled fonts, so shrinking a text never moves either line
    // vertically.
    const qreal total = v.height() + kSpacing + l.height();
    qreal y = (height() - total) / 2;
    const auto value = ShrinkToFitLabel::fit(m_value, valueFont(), width(), 1, kValueMinimumScale);
    p.setFont(ShrinkToFitLabel::scaled(valueFont(), value.scale));
    p.setPen(m_color.resolve(dark));
    // value(0) yields an empty string if the fit returned no lines.
    p.drawText(QRectF(0, y, width(), v.height()), int(Qt::AlignCenter | Qt::TextSingleLine), value.lines.value(0));
    y += v.height() + kSpacing;
    const auto label = ShrinkToFitLabel::fit(m_label, labelFont(), width(), 1, kLabelMinimumScale);
    p.setFont(ShrinkToFitLabel::scaled(labelFont(), label.scale));
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(0, y, width(), l.height()), int(Qt::AlignCenter | Qt::TextSingleLine), label.lines.value(0));
}
