/*
 * Draws a dashboard card as a vertical stack of rows whose set and order come from rows(), so the
 * painter, the size hints and the accessible label all walk the same list. rowHeight() gives each
 * row's height at a width, contentHeight() adds the spacing and padding, and sizeHint() uses that
 * at a fixed 120 px width. paintEvent() centres the whole stack in the card surface and draws each
 * row in turn. The value row shrinks its text to fit beside the icon, through ShrinkToFitLabel for
 * plain text or a scale factor for styled text.
 */
#include "views/kit/MetricCard.h"

#include "views/kit/SymbolCatalog.h"
#include "views/kit/CapsuleBadge.h"
#include "views/kit/CardFrame.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Layout lengths in pixels; valueWidth() subtracts the side paddings, icon box and gap from the
// card width, and paintEvent() relies on the same numbers so drawing matches the measured heights.
constexpr qreal kRowSpacing = 4;
constexpr qreal kVerticalPadding = 9;
constexpr qreal kSidePadding = 8;
constexpr qreal kIconBoxWidth = 24;
constexpr qreal kIconBoxHeight = 20;
constexpr qreal kIconSize = 16;
constexpr qreal kIconGap = 7;
constexpr qreal kBarHeight = 5;
constexpr qreal kBarTop = 2;

// Each font is built once on first use, so measuring in rowHeight() and drawing in paintEvent()
// use identical metrics.
const QFont& captionFont()
{
    static const QFont f = ViewTheme::font(10, QFont::Medium);
    return f;
}
const QFont& valueFont()
{
    static const QFont f = ViewTheme::font(12, QFont::Bold, ViewTheme::FontDesign::rounded);
    return f;
}
const QFont& accentFont()
{
    static const QFont f = ViewTheme::font(9, QFont::Medium);
    return f;
}
const QFont& smartFont()
{
    static const QFont f = ViewTheme::font(8, QFont::DemiBold);
    return f;
}
const QFont& detailFont()
{
    static const QFont f = ViewTheme::font(8.5, QFont::Medium);
    return f;
}

// Built the same way for measuring and for painting, so the accent row's height and its drawn pill
// agree; the fill is the icon colour at 12 % opacity.
CapsuleBadge::Spec accentSpec(const MetricCard::Content& content)
{
    CapsuleBadge::Spec spec;
    spec.text = content.accent.value_or(QString());
    spec.color = content.iconColor;
    spec.fill = content.iconColor.withOpacity(0.12);
    spec.font = accentFont();
    spec.paddingH = 6;
    spec.paddingV = 2;
    spec.cornerRadius = 4;
    return spec;
}

// Any badge other than verified gets the failing text; callers only reach this when the badge is
// not none.
QString smartText(MetricCard::SmartBadge badge)
{
    return badge == MetricCard::SmartBadge::verified ? QStringLiteral("S.M.A.R.T.") : QStringLiteral("S.M.A.R.T. Failing");
}

} // namespace

// Caption and value are always present; the optional rows follow in a fixed order, which is also
// the reading order of accessibilityLabel().
QList<MetricCard::Row> MetricCard::rows(const Content& content)
{
    QList<Row> rows { Row::caption, Row::value };
    if (content.accent)
        rows << Row::accent;
    if (smartBadge(content.showSmartVerified, content.showSmartFailing) != SmartBadge::none)
        rows << Row::smartBadge;
    if (content.detail)
        rows << Row::detail;
    if (content.progress)
        rows << Row::progress;
    return rows;
}

// The progress row adds no text. Collapsing whitespace makes a multi-line value one phrase, and
// dropping empty parts means an empty label yields no leading ", ".
QString MetricCard::accessibilityLabel(const Content& content)
{
    QStringList parts;
    for (Row row : rows(content)) {
        switch (row) {
        case Row::caption: parts << content.label; break;
        case Row::value:
            parts << (content.attributedValue ? StyledTexts::plainText(*content.attributedValue) : content.value);
            break;
        case Row::accent: parts << *content.accent; break;
        case Row::smartBadge: parts << smartText(smartBadge(content.showSmartVerified, content.showSmartFailing)); break;
        case Row::detail: parts << *content.detail; break;
        case Row::progress: break;
        }
    }
    for (QString& part : parts)
        part = part.simplified(); // a value on two lines reads as one
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// Verified wins when both flags are set.
MetricCard::SmartBadge MetricCard::smartBadge(bool verified, bool failing)
{
    if (verified)
        return SmartBadge::verified;
    return failing ? SmartBadge::failing : SmartBadge::none;
}

// Examples: nullopt, NaN or -0.2 give 0, 0.6 stays 0.6, and 1.4 is capped to 1.
double MetricCard::barFraction(std::optional<double> progress)
{
    if (!progress || std::isnan(*progress) || *progress <= 0)
        return 0;
    return std::min(*progress, 1.0);
}

MetricCard::MetricCard(QWidget* parent) : MetricCard(Content(), parent) { }

MetricCard::MetricCard(const Content& content, QWidget* parent) : QWidget(parent), m_content(content)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Geometry is re-requested only when the row set or the value's line limit changes; the card is
// always repainted and assistive technologies are told its text changed.
void MetricCard::setContent(const Content& content)
{
    const bool sameRows = rows(content) == rows(m_content) && content.valueLineLimit == m_content.valueLineLimit;
    m_content = content;
    AccessibleElements::textChanged(this);
    if (!sameRows)
        updateGeometry();
    update();
}

// At the 120 px hint width this is 120 - 16 - 24 - 7 = 73; it never goes negative on a narrow
// card.
qreal MetricCard::valueWidth(qreal width) const
{
    return std::max<qreal>(0, width - 2 * kSidePadding - kIconBoxWidth - kIconGap);
}

// A styled value scales by room over natural width, floored to hundredths and clamped at
// kValueMinimumScale. For example, room 73 and natural 100 give 0.73, while natural 200 gives
// 0.365, clamped to 0.65. A zero natural width keeps 1.0 and avoids dividing by zero.
double MetricCard::valueScale() const
{
    const qreal room = valueWidth(width());
    if (m_content.attributedValue) {
        const qreal natural = StyledTexts::size(*m_content.attributedValue).width();
        if (natural <= room || natural <= 0)
            return 1.0;
        return std::max(kValueMinimumScale, std::floor(room / natural * 100) / 100);
    }
    return ShrinkToFitLabel::fit(m_content.value, valueFont(), room, m_content.valueLineLimit, kValueMinimumScale).scale;
}

// The value row is never shorter than the icon box. A plain value's height is the scaled font's
// line height times the number of lines the fit produced. The S.M.A.R.T. row is at least the 9 px
// symbol, plus the 1 px it is drawn below the row top.
qreal MetricCard::rowHeight(Row row, qreal width) const
{
    switch (row) {
    case Row::caption: return QFontMetricsF(captionFont()).height();
    case Row::value: {
        qreal text = 0;
        if (m_content.attributedValue) {
            text = StyledTexts::size(*m_content.attributedValue).height();
        } else {
            const auto fit = ShrinkToFitLabel::fit(m_content.value, valueFont(), valueWidth(width),
                                                   m_content.valueLineLimit, kValueMinimumScale);
            text = QFontMetricsF(ShrinkToFitLabel::scaled(valueFont(), fit.scale)).height() * fit.lines.size();
        }
        return std::max(kIconBoxHeight, text);
    }
    case Row::accent: return CapsuleBadge::sizeFor(accentSpec(m_content)).height();
    case Row::smartBadge: return 1 + std::max<qreal>(9, QFontMetricsF(smartFont()).height());
    case Row::detail: return QFontMetricsF(detailFont()).height();
    case Row::progress: return kBarTop + kBarHeight;
    }
    return 0;
}

// Spacing falls only between rows (n - 1 gaps), plus padding above and below; caption and value
// alone give caption height + 20 + 4 + 18 at minimum.
qreal MetricCard::contentHeight(qreal width) const
{
    qreal height = 0;
    const QList<Row> shown = rows(m_content);
    for (Row row : shown)
        height += rowHeight(row, width);
    return height + kRowSpacing * (shown.size() - 1) + 2 * kVerticalPadding;
}

// The height includes the frame's shadow space, because paintEvent() draws inside
// CardFrame::surfaceRect() rather than the full widget rect.
QSize MetricCard::sizeHint() const
{
    const qreal width = 120;
    return QSize(int(width), int(std::ceil(contentHeight(width))) + CardFrame::kShadowSpace);
}

// The minimum width is just the icon box plus side paddings (40 px); the height matches
// sizeHint(), so the card is never squeezed vertically.
QSize MetricCard::minimumSizeHint() const
{
    return QSize(int(kIconBoxWidth + 2 * kSidePadding), sizeHint().height());
}

void MetricCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF surface = CardFrame::surfaceRect(rect());
    CardFrame::paintSurface(p, surface, 12, dark);
    // Clipping to the rounded card shape keeps any row that overflows a short card inside the
    // surface.
    p.setClipPath(CardFrame::shape(surface, 12));

    const qreal w = surface.width();
    const qreal cx = surface.center().x();
    // When the surface is taller than the content, the stack is centred vertically; when it is
    // shorter, the offset is clamped to 0, so drawing starts at the top and the overflow is
    // clipped.
    qreal y = surface.top() + std::max<qreal>(0, (surface.height() - contentHeight(w)) / 2) + kVerticalPadding;
    const QColor iconColor = m_content.iconColor.resolve(dark);

    bool first = true;
    // Spacing is added before every row but the first, matching contentHeight()'s n - 1 gaps.
    for (Row row : rows(m_content)) {
        if (!first)
            y += kRowSpacing;
        first = false;
        const qreal h = rowHeight(row, w);
        switch (row) {
        case Row::caption: {
            p.setFont(captionFont());
            p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
            const QFontMetricsF metrics(captionFont());
            p.drawText(QRectF(surface.left() + kSidePadding, y, w - 2 * kSidePadding, h), Qt::AlignCenter,
                       metrics.elidedText(m_content.label, Qt::ElideRight, w - 2 * kSidePadding));
            break;
        }
        case Row::value: {
            const qreal room = valueWidth(w);
            QSizeF textSize;
            ShrinkToFitLabel::Fit fit;
            // Used only for the styled value; the plain path recomputes its own fit at the same
            // room.
            const double scale = valueScale();
            if (m_content.attributedValue) {
                textSize = StyledTexts::size(*m_content.attributedValue, scale);
                textSize.setWidth(std::min(textSize.width(), room));
            } else {
                fit = ShrinkToFitLabel::fit(m_content.value, valueFont(), room, m_content.valueLineLimit,
                                            kValueMinimumScale);
                const QFont font = ShrinkToFitLabel::scaled(valueFont(), fit.scale);
                const QFontMetricsF metrics(font);
                qreal widest = 0;
                for (const QString& line : fit.lines)
                    widest = std::max(widest, metrics.horizontalAdvance(line));
                textSize = QSizeF(std::min(widest, room), metrics.height() * fit.lines.size());
            }
            // The icon and text are centred together as one group on the card's centre line, using
            // the text's real width, so a short value does not drift left.
            const qreal rowWidth = kIconBoxWidth + kIconGap + textSize.width();
            const qreal left = cx - rowWidth / 2;
            const QRectF box(left, y + (h - kIconBoxHeight) / 2, kIconBoxWidth, kIconBoxHeight);
            const QRectF icon(box.center().x() - kIconSize / 2, box.center().y() - kIconSize / 2, kIconSize, kIconSize);
            SymbolCatalog::paint(p, m_content.icon, icon, iconColor);
            if (!m_content.statusSymbols.isEmpty()) {
                const qreal s = 6.5;
                // Each status symbol is 6.5 px with 2 px padding per side; for example, two
                // symbols make a 17 × 8.5 pill whose bottom-right corner sits 6 px right of and 4
                // px below the icon's corner.
                const qreal badgeWidth = s * m_content.statusSymbols.size() + 4;
                const qreal badgeHeight = s + 2;
                const QRectF badge(icon.right() + 6 - badgeWidth, icon.bottom() + 4 - badgeHeight, badgeWidth, badgeHeight);
                p.setPen(Qt::NoPen);
                p.setBrush(ViewTheme::color(NamedColor::ControlBackground, dark, 0.85));
                p.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
                const QColor symbolColor = m_content.statusSymbolColor.value_or(m_content.iconColor).resolve(dark);
                qreal sx = badge.left() + 2;
                for (const QString& symbol : m_content.statusSymbols) {
                    SymbolCatalog::paint(p, symbol, QRectF(sx, badge.top() + 1, s, s), symbolColor);
                    sx += s;
                }
            }
            // The rectangle spans the full room even when the text is narrower, and it is
            // vertically centred in the row.
            const QRectF textRect(box.right() + kIconGap, y + (h - textSize.height()) / 2, room, textSize.height());
            if (m_content.attributedValue) {
                p.save();
                // The clip stops styled text at the room's width but lets glyphs extend 2 px above
                // and below the measured height.
                p.setClipRect(textRect.adjusted(0, -2, 0, 2), Qt::IntersectClip);
                StyledTexts::paint(p, textRect.topLeft(), textSize.width(), *m_content.attributedValue, scale, dark);
                p.restore();
            } else {
                const QFont font = ShrinkToFitLabel::scaled(valueFont(), fit.scale);
                p.setFont(font);
                p.setPen(ViewTheme::color(NamedColor::Primary, dark));
                const qreal lineHeight = QFontMetricsF(font).height();
                qreal ly = textRect.top();
                for (const QString& line : fit.lines) {
                    p.drawText(QRectF(textRect.left(), ly, room, lineHeight), int(Qt::AlignLeft | Qt::AlignVCenter), line);
                    ly += lineHeight;
                }
            }
            break;
        }
        case Row::accent: {
            const CapsuleBadge::Spec spec = accentSpec(m_content);
            QSizeF size = CapsuleBadge::sizeFor(spec);
            // The pill is never wider than the card's inner width.
            size.setWidth(std::min(size.width(), w - 2 * kSidePadding));
            CapsuleBadge::paint(p, QRectF(QPointF(cx - size.width() / 2, y), size), spec, dark);
            break;
        }
        case Row::smartBadge: {
            const SmartBadge badge = smartBadge(m_content.showSmartVerified, m_content.showSmartFailing);
            const QColor color = badge == SmartBadge::verified ? ViewTheme::smartGreen().resolve(dark)
                                                               : ViewTheme::color(NamedColor::Red, dark);
            const QString text = smartText(badge);
            const QFontMetricsF metrics(smartFont());
            // The content is the text, a 3 px gap and the 9 px symbol, centred as one group. A
            // failing badge puts the symbol first, so x advances 12 = 9 + 3; a verified badge puts
            // it after the text.
            const qreal total = metrics.horizontalAdvance(text) + 3 + 9;
            qreal x = cx - total / 2;
            const qreal mid = y + 1 + (h - 1) / 2;
            const QString symbol = badge == SmartBadge::verified ? QStringLiteral("checkmark.seal.fill")
                                                                 : QStringLiteral("exclamationmark.triangle.fill");
            p.setFont(smartFont());
            p.setPen(color);
            if (badge == SmartBadge::failing) {
                SymbolCatalog::paint(p, symbol, QRectF(x, mid - 4.5, 9, 9), color);
                x += 12;
            }
            p.drawText(QRectF(x, mid - metrics.height() / 2, metrics.horizontalAdvance(text) + 1, metrics.height()),
                       int(Qt::AlignLeft | Qt::AlignVCenter), text);
            if (badge == SmartBadge::verified)
                SymbolCatalog::paint(p, symbol, QRectF(x + metrics.horizontalAdvance(text) + 3, mid - 4.5, 9, 9), color);
            break;
        }
        case Row::detail: {
            p.setFont(detailFont());
            p.setPen(m_content.detailColor.resolve(dark));
            const QFontMetricsF metrics(detailFont());
            p.drawText(QRectF(surface.left() + kSidePadding, y, w - 2 * kSidePadding, h), Qt::AlignCenter,
                       metrics.elidedText(*m_content.detail, Qt::ElideRight, w - 2 * kSidePadding));
            break;
        }
        case Row::progress: {
            // The track width is clamped at zero so a very narrow card never yields a negative
            // rectangle.
            const QRectF track(surface.left() + kSidePadding, y + kBarTop, std::max<qreal>(0, w - 2 * kSidePadding), kBarHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(ViewTheme::color(NamedColor::Primary, dark, 0.08));
            p.drawRoundedRect(track, kBarHeight / 2, kBarHeight / 2);
            const double f = barFraction(m_content.progress);
            if (f > 0) {
                p.setBrush(m_content.progressColor.resolve(dark));
                // The horizontal radius is at most half the filled width, so a small fraction
                // keeps a valid shape; for example, 2 px filled gives a 1 px radius.
                p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * f, kBarHeight)),
                                  std::min(kBarHeight / 2, track.width() * f / 2), kBarHeight / 2);
            }
            break;
        }
        }
        // y advances by the same height that contentHeight() counted for this row.
        y += h;
    }
}
