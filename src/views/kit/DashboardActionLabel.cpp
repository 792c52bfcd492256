/*
 * Draws a footer label in one pass: a coloured symbol and a title side by side, with an optional
 * second line below, the whole block centred in the widget. sizeHint and paintEvent measure with
 * the same two fonts and gaps, so the hinted size matches what is drawn. setValues stores the
 * texts, updates the accessible name, and calls updateGeometry only when the number of lines
 * changes.
 */
#include "views/kit/DashboardActionLabel.h"

#include "views/kit/SymbolCatalog.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Each font is built once and shared, so measuring and painting always use the same metrics.
const QFont& titleFont()
{
    static const QFont f = ViewTheme::font(10.5, QFont::DemiBold);
    return f;
}
const QFont& subtitleFont()
{
    static const QFont f = ViewTheme::font(8.5, QFont::Medium);
    return f;
}
constexpr qreal kIcon = 12;
constexpr qreal kIconGap = 5;
constexpr qreal kLineGap = 2;

} // namespace

DashboardActionLabel::DashboardActionLabel(const QString& icon, const ViewColor& color, const QString& title,
                                           std::optional<QString> subtitle, QWidget* parent)
    : QWidget(parent)
{
    // Clicks pass through to the button underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setValues(icon, color, title, std::move(subtitle));
}

void DashboardActionLabel::setValues(const QString& icon, const ViewColor& color, const QString& title,
                                     std::optional<QString> subtitle)
{
    // True only when a subtitle appears or disappears, which changes the height; a change of text
    // alone only repaints.
    const bool lines = subtitle.has_value() != m_subtitle.has_value();
    m_icon = icon;
    m_color = color;
    m_title = title;
    m_subtitle = std::move(subtitle);
    AccessibleElements::setName(this, m_subtitle ? m_title + QLatin1Char(' ') + *m_subtitle : m_title);
    if (lines)
        updateGeometry();
    update();
}

QSize DashboardActionLabel::sizeHint() const
{
    const QFontMetricsF t(titleFont()), s(subtitleFont());
    qreal w = kIcon + kIconGap + t.horizontalAdvance(m_title);
    // The first row is as tall as the larger of the icon and a title line.
    qreal h = std::max(kIcon, t.height());
    if (m_subtitle) {
        w = std::max(w, s.horizontalAdvance(*m_subtitle));
        h += kLineGap + s.height();
    }
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

QSize DashboardActionLabel::minimumSizeHint() const
{
    // The least width holds only the icon, since the title can be elided away; the height never
    // shrinks.
    return QSize(int(kIcon), sizeHint().height());
}

void DashboardActionLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QFontMetricsF t(titleFont()), s(subtitleFont());
    const qreal firstHeight = std::max(kIcon, t.height());
    const qreal total = firstHeight + (m_subtitle ? kLineGap + s.height() : 0);
    // The block is centred vertically, e.g. a height of 40 and a total of 30 start it at y = 5.
    qreal y = (height() - total) / 2;

    // The title is elided to fit beside the icon, then the row is centred by its drawn width, so a
    // short title keeps icon and text together in the middle.
    const qreal room = std::max<qreal>(0, width() - kIcon - kIconGap);
    const QString title = t.elidedText(m_title, Qt::ElideRight, room);
    const qreal rowWidth = kIcon + kIconGap + t.horizontalAdvance(title);
    const qreal x = (width() - rowWidth) / 2;
    SymbolCatalog::paint(p, m_icon, QRectF(x, y + (firstHeight - kIcon) / 2, kIcon, kIcon), m_color.resolve(dark));
    p.setFont(titleFont());
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    p.drawText(QRectF(x + kIcon + kIconGap, y, room, firstHeight), int(Qt::AlignLeft | Qt::AlignVCenter), title);
    if (m_subtitle) {
        y += firstHeight + kLineGap;
        p.setFont(subtitleFont());
        p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
        // The subtitle is centred across the full width on its own, independent of the icon row.
        p.drawText(QRectF(0, y, width(), s.height()), int(Qt::AlignCenter | Qt::TextSingleLine),
                   s.elidedText(*m_subtitle, Qt::ElideRight, width()));
    }
}
