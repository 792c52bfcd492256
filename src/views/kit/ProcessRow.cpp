/*
 * Paints one ranked process row and keeps its accessible name, tool tip and icon in step with the
 * process it shows. The static helpers size usage figures: usageScaleFor shrinks a figure toward
 * usageSlot, usageRoomFor finds the room a set of figures needs, and the columns hand each row the
 * scale and room they settle on through setUsageLayout. setProcess swaps the values in place and
 * reloads the icon only for another pid. paintEvent lays out rank and icon from the left edge and
 * the chevron and usage from the right, gives the name whatever remains, and caches both cut texts
 * between paints.
 */
#include "views/kit/ProcessRow.h"

#include "common/ProcessNameText.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"
#include "views/kit/ProcessIconView.h"
#include "views/kit/ShrinkToFitLabel.h"
#include "views/kit/ViewTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kSpacing = 6;
constexpr qreal kPaddingH = 6;
constexpr qreal kPaddingV = 2.5;
constexpr qreal kRankWidth = 12;
constexpr qreal kIconSize = 12;
constexpr qreal kChevron = 8;
const QString kHint = QStringLiteral("AI insight: tap to explain this process");

const QFont& rankFont()
{
    static const QFont f = ViewTheme::font(10, QFont::Bold, ViewTheme::FontDesign::rounded);
    return f;
}
const QFont& nameFont()
{
    static const QFont f = ViewTheme::font(9.5, QFont::Medium);
    return f;
}
const QFont& usageFont()
{
    static const QFont f = ViewTheme::font(9.5, QFont::DemiBold, ViewTheme::FontDesign::monospaced);
    return f;
}

} // namespace

// Hovering outweighs the stripe: rank 2 gives 0.07 when hovered and 0.03 when not, rank 3 gives
// 0.07 when hovered and 0 when not, and paintEvent draws no fill at 0.
double ProcessRow::backgroundOpacity(int rank, bool hovering)
{
    if (hovering)
        return 0.07;
    return rank % 2 == 0 ? 0.03 : 0.0;
}

// Rank first, then the name on one line, then the figure: rank 3, a name that oneLine leaves as
// "Mail" and "12.5%" read "3. Mail, 12.5%".
QString ProcessRow::accessibilityLabel(int rank, const QString& name, const QString& usage)
{
    return QString::number(rank) + QStringLiteral(". ") + ProcessNameText::oneLine(name) + QStringLiteral(", ") + usage;
}

QString ProcessRow::toolTipText(const QString& name)
{
    // The name on a line of its own, never broken (a tip wraps its lines
    // at a width of its own choosing, hyphens included), unless it is
    // longer than a tip's line: then it wraps, broken anywhere, and stays
    // on the screen. The tip begins with the name and keeps the interface's
    // direction whatever its script.
    constexpr qsizetype kLongestLine = 64;
    const QString line = ProcessNameText::oneLine(name);
    // A name of 64 characters or fewer is kept whole under white-space:pre; one of 65 or more goes
    // through breakable into a plain paragraph that the tip may wrap.
    const bool holds = line.size() <= kLongestLine;
    return (holds ? QStringLiteral("<qt><p style=\"white-space:pre\">") : QStringLiteral("<qt><p>"))
        + ProcessNameText::sentence(ProcessNameText::isolated(holds ? line : ProcessNameText::breakable(line))).toHtmlEscaped()
        + QStringLiteral("<br>") + kHint.toHtmlEscaped() + QStringLiteral("</p></qt>");
}

qreal ProcessRow::usageWidth(const QString& usage)
{
    return QFontMetricsF(usageFont()).horizontalAdvance(usage);
}

// Measured once for the whole program, with the font as it is at the first call: "999.9 MB" at
// kLeastUsageScale of the usage font.
qreal ProcessRow::usageSlot()
{
    static const qreal slot = QFontMetricsF(ShrinkToFitLabel::scaled(usageFont(), kLeastUsageScale))
                                  .horizontalAdvance(QStringLiteral("999.9 MB"));
    return slot;
}

double ProcessRow::usageScaleFor(const QString& usage)
{
    const qreal natural = usageWidth(usage);
    const qreal slot = usageSlot();
    // The ratio of slot to natural width, with a floor: a figure 100 wide in a slot of 90 gets
    // 0.9, and one 120 wide would need 0.75 but gets 0.85.
    return natural > slot ? std::max(kLeastUsageScale, slot / natural) : 1.0;
}

qreal ProcessRow::usageRoomFor(const QStringList& usages, double scale)
{
    const QFontMetricsF metrics(ShrinkToFitLabel::scaled(usageFont(), scale));
    qreal room = usageSlot();
    for (const QString& usage : usages)
        room = std::max(room, metrics.horizontalAdvance(usage));
    return room;
}

void ProcessRow::setUsageLayout(double scale, qreal room)
{
    if (scale == m_columnUsageScale && room == m_usageRoom)
        return;
    m_columnUsageScale = scale;
    m_usageRoom = room;
    update();
}

ProcessRow::ProcessRow(int rank, qint64 pid, const QString& name, const QString& usage, QWidget* parent,
                       ProcessIcons* icons)
    : QAbstractButton(parent), m_rank(rank), m_pid(pid), m_name(name), m_usage(usage), m_icons(icons)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    AccessibleElements::setName(this, accessibilityLabel(m_rank, m_name, m_usage));
    // Readers have the name in the row's name: they are told what a click does.
    ViewTheme::setToolTip(this, toolTipText(m_name), kHint);
    setAttribute(Qt::WA_Hover);
}



// Rank and usage change often, name and pid seldom: the accessible name is redone on any change,
// the tool tip only for another name, and the icon only for another pid.
void ProcessRow::setProcess(int rank, qint64 pid, const QString& name, const QString& usage)
{
    if (rank == m_rank && pid == m_pid && name == m_name && usage == m_usage)
        return;
    const bool otherProcess = pid != m_pid;
    const bool otherName = name != m_name;
    m_rank = rank;
    m_pid = pid;
    m_name = name;
    m_usage = usage;
    AccessibleElements::setName(this, accessibilityLabel(m_rank, m_name, m_usage));
    if (otherName)
        ViewTheme::setToolTip(this, toolTipText(m_name), kHint);
    if (otherProcess) {
        // Cleared at once, so the row shows the gear (showsGear) rather than the last process's
        // icon; a hidden row fetches its icon when it is next shown.
        m_icon = QIcon();
        if (isVisible())
            loadIcon();
    }
    update();
}

void ProcessRow::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    loadIcon();
}

void ProcessRow::loadIcon()
{
    // Each request takes a new generation, and an answer to an older request finds the number
    // moved on and is dropped.
    const int generation = ++m_generation;
    ProcessIcons& icons = m_icons ? *m_icons : ProcessIcons::shared();
    icons.request(m_pid, this, [this, generation](const QIcon& icon) {
        if (generation != m_generation)
            return;
        m_icon = icon;
        update();
    });
}

void ProcessRow::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ProcessRow::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QSize ProcessRow::sizeHint() const
{
    // The tallest of the rank line, the name line and the icon, plus 2.5 above and below, rounded
    // up.
    const qreal h = std::max({ QFontMetricsF(rankFont()).height(), QFontMetricsF(nameFont()).height(), kIconSize });
    return QSize(180, int(std::ceil(h + 2 * kPaddingV)));
}

// Room only for the padding, the rank, the icon and their two gaps: 12 + 12 + 12 + 12 = 48. The
// name, figure and chevron may get none.
QSize ProcessRow::minimumSizeHint() const
{
    return QSize(int(2 * kPaddingH + kRankWidth + kIconSize + 2 * kSpacing), sizeHint().height());
}

void ProcessRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = ViewTheme::isDark(this);
    const QRectF r(rect());
    const double fill = backgroundOpacity(m_rank, m_hovering);
    if (fill > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(ViewTheme::color(NamedColor::Primary, dark, fill));
        p.drawRoundedRect(r, 6, 6);
    }
    const QRectF inner = r.adjusted(kPaddingH, kPaddingV, -kPaddingH, -kPaddingV);
    const qreal cy = inner.center().y();
    qreal x = inner.left();

    p.setFont(rankFont());
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(QRectF(x, inner.top(), kRankWidth, inner.height()), Qt::AlignCenter, QString::number(m_rank));
    x += kRankWidth + kSpacing;

    ProcessIconView::paintIcon(p, QRectF(x, cy - kIconSize / 2, kIconSize, kIconSize), m_icon, dark);
    x += kIconSize + kSpacing;

    // From the trailing edge: chevron, then usage.
    qreal right = inner.right();
    SymbolCatalog::paint(p, QStringLiteral("chevron.right"), QRectF(right - kChevron, cy - kChevron / 2, kChevron, kChevron),
                         ViewTheme::color(NamedColor::Purple, dark, 0.5));
    right -= kChevron + kSpacing;
    // The usage changes every second, the name seldom: both cut texts are
    // kept for the text and room they were made for.
    if (m_usageText.source != m_usage) {
        // A figure wider than the figures' room shrinks to it first.
        m_usageText.source = m_usage;
        // Measured only when the figure's text changes; a room of -1 forces the cut below to be
        // remade.
        m_usageText.ownScale = usageScaleFor(m_usage);
        m_usageText.room = -1;
    }
    // The smaller of the two: a figure that needs no shrinking is drawn at the column's 0.9, and
    // one that needs 0.85 is drawn at 0.85.
    const double scale = std::min(m_usageText.ownScale, m_columnUsageScale);
    // The figure's room does not follow the figure: names keep theirs while
    // the figures change, and get the same in both columns. On a row too
    // narrow for it, the figure takes what there is.
    const qreal figureRoom = std::min(std::max<qreal>(0, right - x),
                                      m_usageRoom > 0 ? m_usageRoom : usageRoomFor({ m_usage }, scale));
    if (m_usageText.room != figureRoom || m_usageText.scale != scale) {
        m_usageText.scale = scale;
        const QFontMetricsF usageMetrics(ShrinkToFitLabel::scaled(usageFont(), m_usageText.scale));
        // The width drawn in is the figure's own at this scale, or the room where that is
        // narrower; the figure is then cut at the right with an ellipsis.
        m_usageText.width = std::min(usageMetrics.horizontalAdvance(m_usage), figureRoom);
        m_usageText.shown = usageMetrics.elidedText(m_usage, Qt::ElideRight, m_usageText.width + 0.5);
        m_usageText.room = figureRoom;
    }
    const qreal figureWidth = m_usageText.width;
    p.setFont(ShrinkToFitLabel::scaled(usageFont(), m_usageText.scale));
    p.drawText(QRectF(right - figureWidth, inner.top(), figureWidth + 1, inner.height()), int(Qt::AlignRight | Qt::AlignVCenter),
               m_usageText.shown);
    // The name ends a whole figure room and a gap before the figure's right edge: with a room of
    // 60, a figure 25 wide still leaves the name ending 66 left of it.
    right -= figureRoom + kSpacing;

    const qreal nameRoom = std::max<qreal>(0, right - x);
    // With a column's room set, a new figure leaves nameRoom as it was, so only a resize or a new
    // name reaches ProcessNameText::elided.
    if (m_nameText.source != m_name || m_nameText.room != nameRoom) {
        // One line, set off from the row's other texts, cut in the middle.
        m_nameText.shown = ProcessNameText::elided(m_name, QFontMetricsF(nameFont()), nameRoom);
        m_nameText.source = m_name;
        m_nameText.room = nameRoom;
    }
    p.setFont(nameFont());
    p.setPen(ViewTheme::color(NamedColor::Primary, dark));
    p.drawText(QRectF(x, inner.top(), nameRoom, inner.height()), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
               m_nameText.shown);
}
