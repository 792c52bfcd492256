/*
 * Draws one quota of an AIQuotaStore in one of two styles: compact, a state-coloured dot before
 * one line of text, or hero, a card with a title, the remaining count, a bar and an optional
 * footnote. The constructor listens for the store's change notice, and refresh copies the quota,
 * names the widget for accessibility and shows or hides it. The size and paint methods then read
 * only that copy. heightForWidth adds up the rows that paintHero steps its y through, so the two
 * must change together or the footnote is clipped or leaves empty room.
 */
#include "views/kit/AIQuotaMeterView.h"

#include "views/kit/ViewTheme.h"
#include "services/AIQuotaStore.h"
#include "views/kit/AIQuotaMeterPresenter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace {

// Pixel sizes shared by the height sum and the hero painting.
constexpr int kPadding = 18;
constexpr int kRowSpacing = 14;
constexpr int kBarHeight = 8;
constexpr int kDot = 6;
constexpr int kDotSpacing = 6;

// Keeps the widget font's family but sets a size in pixels, so text matches the pixel constants
// above.
QFont sized(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font(base);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QColor withAlpha(QColor color, double opacity)
{
    // Multiplies rather than replaces: a colour at alpha 0.5 with opacity 0.35 ends at 0.175.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

} // namespace

AIQuotaMeterView::AIQuotaMeterView(Style style, QWidget* parent)
    : AIQuotaMeterView(style, AIQuotaStore::shared(), parent)
{
}

AIQuotaMeterView::AIQuotaMeterView(Style style, AIQuotaStore& store, QWidget* parent)
    : QWidget(parent), m_style(style), m_store(store)
{
    setObjectName(style == Style::hero ? QStringLiteral("aiQuotaMeter.hero") : QStringLiteral("aiQuotaMeter.compact"));
    QSizePolicy policy(style == Style::hero ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only the hero style wraps its footnote, so only its height depends on its width.
    policy.setHeightForWidth(style == Style::hero);
    setSizePolicy(policy);
    // The store announces a change before it stores the value: read it on the
    // next turn of the event loop, once for a burst of changes.
    connect(&store, &ObservableObject::objectWillChange, this, [this] {
        // A burst of notices within one turn queues a single refresh.
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_refreshQueued = false;
            refresh();
        });
    });
    // Reads the quota at once so the first layout already has it.
    refresh();
}

void AIQuotaMeterView::refresh()
{
    m_quota = m_store.quota();
    AccessibleElements::setName(this, m_quota ? AIQuotaMeterPresenter::accessibilityText(*m_quota) : QString());
    // The widget is hidden while the store has no quota; paintEvent draws nothing then as well.
    setVisible(m_quota.has_value());
    // The compact text's width and the hero footnote's height depend on the quota, so the layout
    // must ask again.
    updateGeometry();
    update();
}

QSize AIQuotaMeterView::sizeHint() const
{
    if (m_style == Style::compact) {
        const QFontMetrics metrics(sized(font(), 10));
        const QString text = m_quota ? AIQuotaMeterPresenter::compactText(*m_quota) : QString();
        // Dot, gap and text side by side; as tall as the taller of the dot and one text line.
        return QSize(kDot + kDotSpacing + metrics.horizontalAdvance(text) + 1, std::max(kDot, metrics.height()));
    }
    return QSize(360, heightForWidth(360));
}

QSize AIQuotaMeterView::minimumSizeHint() const
{
    if (m_style == Style::compact)
        return sizeHint();
    // The narrowest hero card, measured at that width, where the footnote wraps onto more lines.
    return QSize(220, heightForWidth(220));
}

int AIQuotaMeterView::footnoteHeight(int contentWidth) const
{
    const QString text = m_quota ? AIQuotaMeterPresenter::footnote(*m_quota) : QString();
    if (text.isEmpty())
        return 0;
    const QFontMetrics metrics(sized(font(), 11));
    // The tall rectangle leaves wrapping bound only by the width; max(1) keeps a zero or negative
    // width from measuring nothing.
    return metrics.boundingRect(QRect(0, 0, std::max(1, contentWidth), 100000), Qt::TextWordWrap, text).height();
}

int AIQuotaMeterView::heightForWidth(int width) const
{
    if (m_style == Style::compact)
        return sizeHint().height();
    const QFontMetrics title(sized(font(), 10, QFont::Bold));
    const QFontMetrics big(sized(font(), 44, QFont::DemiBold));
    const QFontMetrics small(sized(font(), 11));
    // The count row: the big number, or the two lines beside it when they reach lower.
    const int countRow = std::max(big.height(), big.ascent() + small.height() + QFontMetrics(sized(font(), 13, QFont::DemiBold)).descent());
    const int footnote = footnoteHeight(width - 2 * kPadding);
    // Padding, title, count row and bar, each row after the first preceded by the row spacing.
    int height = kPadding + title.height() + kRowSpacing + countRow + kRowSpacing + kBarHeight;
    if (footnote > 0)
        height += kRowSpacing + footnote;
    return height + kPadding;
}

void AIQuotaMeterView::paintEvent(QPaintEvent*)
{
    if (!m_quota)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == Style::compact)
        paintCompact(painter, *m_quota);
    else
        paintHero(painter, *m_quota);
}

void AIQuotaMeterView::paintCompact(QPainter& painter, const AIQuota& quota)
{
    const QFont font = sized(this->font(), 10);
    const QFontMetricsF metrics(font);
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(ViewTheme::color(this, AIQuotaMeterPresenter::stateColor(quota)));
    painter.drawEllipse(QRectF(0, middle - kDot / 2.0, kDot, kDot));
    painter.setFont(font);
    painter.setPen(ViewTheme::color(this, NamedColor::Secondary));
    painter.drawText(QRectF(kDot + kDotSpacing, 0, width() - kDot - kDotSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, AIQuotaMeterPresenter::compactText(quota));
}

void AIQuotaMeterView::paintHero(QPainter& painter, const AIQuota& quota)
{
    const QColor state = ViewTheme::color(this, AIQuotaMeterPresenter::stateColor(quota));
    const QColor secondary = ViewTheme::color(this, NamedColor::Secondary);
    const QColor primary = ViewTheme::color(this, NamedColor::Primary);

    // The card.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withAlpha(state, AIQuotaMeterPresenter::borderOpacity(quota)), 1.0));
    painter.setBrush(ViewTheme::color(this, NamedColor::ControlBackground));
    painter.drawRoundedRect(card, 12, 12);

    const double left = kPadding;
    const double contentWidth = width() - 2.0 * kPadding;
    double y = kPadding;

    // Title row.
    QFont title = sized(font(), 10, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    painter.setFont(title);
    painter.setPen(secondary);
    const QFontMetricsF titleMetrics(title);
    painter.drawText(QPointF(left, y + titleMetrics.ascent()), QStringLiteral("AI EXPLANATIONS"));
    y += titleMetrics.height() + kRowSpacing;

    // Count row, on the big number's baseline.
    const QFont big = sized(font(), 44, QFont::DemiBold);
    const QFont left13 = sized(font(), 13, QFont::DemiBold);
    const QFont small = sized(font(), 11);
    const QFont used = sized(font(), 12, QFont::Medium);
    const QFontMetricsF bigMetrics(big);
    // The count, "left" and the used text share this baseline.
    const double baseline = y + bigMetrics.ascent();
    const QString count = QString::number(quota.remaining);
    painter.setFont(big);
    painter.setPen(state);
    painter.drawText(QPointF(left, baseline), count);
    const double besideX = left + bigMetrics.horizontalAdvance(count) + 8;
    painter.setFont(left13);
    painter.setPen(primary);
    painter.drawText(QPointF(besideX, baseline), QStringLiteral("left"));
    painter.setFont(small);
    painter.setPen(secondary);
    const QFontMetricsF smallMetrics(small);
    // The limit line starts below "left": the 13-pixel font's descent, then the small font's
    // ascent.
    painter.drawText(QPointF(besideX, baseline + QFontMetricsF(left13).descent() + smallMetrics.ascent()),
                     AIQuotaMeterPresenter::limitLine(quota));
    painter.setFont(used);
    const QString usedText = AIQuotaMeterPresenter::usedText(quota);
    // Right-aligned to the content's right edge.
    painter.drawText(QPointF(left + contentWidth - QFontMetricsF(used).horizontalAdvance(usedText), baseline), usedText);
    const double countRow = std::max(bigMetrics.height(),
                                     bigMetrics.ascent() + smallMetrics.height() + QFontMetricsF(left13).descent());
    // Rounded up so later rows land where the integer height sum expects.
    y += std::ceil(countRow) + kRowSpacing;

    // The bar: the track, then the used part from the leading edge.
    painter.setPen(Qt::NoPen);
    // Dividing by the secondary colour's own alpha cancels the multiply in withAlpha, so the track
    // ends at 0.16 alpha: at alpha 0.5 the opacity is 0.32 and 0.5 × 0.32 = 0.16. The 0.01 floor
    // keeps a transparent colour from dividing by zero.
    painter.setBrush(withAlpha(secondary, 0.16 / std::max(0.01, double(secondary.alphaF()))));
    painter.drawRoundedRect(QRectF(left, y, contentWidth, kBarHeight), kBarHeight / 2.0, kBarHeight / 2.0);
    const double fill = AIQuotaMeterPresenter::fillWidth(contentWidth, quota);
    if (fill > 0) {
        painter.setBrush(state);
        // A fill narrower than the bar's height is rounded at half its width: the 4-pixel stub
        // gets radius 2.
        const double radius = std::min(kBarHeight / 2.0, fill / 2.0);
        painter.drawRoundedRect(QRectF(left, y, fill, kBarHeight), radius, radius);
    }
    y += kBarHeight;

    // Footnote.
    const QString footnote = AIQuotaMeterPresenter::footnote(quota);
    if (!footnote.isEmpty()) {
        y += kRowSpacing;
        painter.setFont(small);
        painter.setPen(secondary);
        // Wraps at the same content width footnoteHeight measured at, from y to the widget's
        // bottom.
        painter.drawText(QRectF(left, y, contentWidth, height() - y), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         footnote);
    }
}
