/*
 * Decides the card's texts, colours and geometry in static functions and paints them; the widget
 * keeps only the latest readings and the system's name. The title row, scale and explanation row
 * are stacked down from the surface top with kPadding and kRowSpacing, and titleRowRect, scaleRect
 * and markerRect recompute that layout from the current widget rect, so setReadings and paintEvent
 * always agree on where things are. setReadings stores new readings, refreshes the accessible name
 * and asks for a repaint of only the regions whose drawing changed. paintEvent then skips the
 * title and explanation rows when the dirty rect misses them.
 */
#include "views/kit/PressureIndicator.h"

#include "platform/RunningSystem.h"
#include "views/kit/AccessibleElement.h"

#include "views/kit/SymbolCatalog.h"
#include "views/kit/CardFrame.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Fonts are function-local statics built once on first use and shared by sizeHint, the layout
// rects and painting, so measured heights match what is drawn.
const QFont& titleFont()
{
    static const QFont f = ViewTheme::font(10.5, QFont::DemiBold);
    return f;
}
const QFont& levelFont()
{
    static const QFont f = ViewTheme::font(9.5, QFont::DemiBold, ViewTheme::FontDesign::rounded);
    return f;
}
const QFont& explanationFont()
{
    static const QFont f = ViewTheme::font(9);
    return f;
}
// Vertical gap used twice: between title row and scale, and between scale and explanation row, in
// sizeHint as in painting.
constexpr qreal kRowSpacing = 7;
// Segments are 8 high, centred in a scale row kMarker (13) high, so the marker stands 2.5 above
// and below them.
constexpr qreal kSegmentHeight = 8;

} // namespace

std::optional<long long> PressureIndicator::roundedEstimate(double percentage)
{
    // NaN and infinities give no number. The clamp to ±1e15 lies well inside long long, since
    // converting an out-of-range double is undefined. Examples: 62.5 gives 63, and -2.5 gives -3.
    if (!std::isfinite(percentage))
        return std::nullopt;
    // std::round rounds halves away from zero; the clamp keeps the
    // conversion defined for absurd values.
    return static_cast<long long>(std::round(std::clamp(percentage, -1e15, 1e15)));
}

PressureIndicator::LevelText PressureIndicator::levelText(MemoryPressureLevel systemLevel,
                                                          MemoryPressureLevel estimatedLevel,
                                                          double estimatedPercentage)
{
    // A reported system level always wins; the estimate is shown only while the system level is
    // unavailable. Example: (unavailable, warning, 62.4) gives "Est. " + label(warning) + "
    // (62%)", and a non-finite percentage puts a dash in the parentheses.
    if (systemLevel != MemoryPressureLevel::unavailable)
        return { MemoryPressureLevels::label(systemLevel), MemoryPressureLevels::color(systemLevel) };
    const auto n = roundedEstimate(estimatedPercentage);
    const QString number = n ? QString::number(*n) + QLatin1Char('%') : QStringLiteral("\u2014");
    return { QStringLiteral("Est. ") + MemoryPressureLevels::label(estimatedLevel) + QStringLiteral(" (") + number
                 + QLatin1Char(')'),
             MemoryPressureLevels::color(estimatedLevel) };
}

QString PressureIndicator::explanation(MemoryPressureLevel systemLevel, const QString& systemName)
{
    switch (systemLevel) {
    case MemoryPressureLevel::unavailable:
        return QStringLiteral("Counter estimate until ") + systemName + QStringLiteral(" reports a pressure event.");
    case MemoryPressureLevel::normal: return systemName + QStringLiteral(" reports normal memory pressure.");
    case MemoryPressureLevel::warning: return systemName + QStringLiteral(" reports elevated memory pressure.");
    case MemoryPressureLevel::critical: return systemName + QStringLiteral(" reports critical memory pressure.");
    }
    // Reached only for a value outside the four handled levels.
    return QString();
}

QString PressureIndicator::accessibilityLabel(MemoryPressureLevel systemLevel, MemoryPressureLevel estimatedLevel,
                                              double estimatedPercentage, const QString& systemName)
{
    // Both levels are always named, the system's and the estimate's, then the rounded percentage
    // when it is finite, else just a full stop.
    QString label = QStringLiteral("Memory pressure. ") + systemName + QLatin1Char(' ')
        + MemoryPressureLevels::label(systemLevel)
        + QStringLiteral(". Counter estimate ") + MemoryPressureLevels::label(estimatedLevel);
    if (const auto n = roundedEstimate(estimatedPercentage))
        label += QStringLiteral(", ") + QString::number(*n) + QStringLiteral(" percent.");
    else
        label += QLatin1Char('.');
    return label;
}

qreal PressureIndicator::markerX(double estimatedPercentage, qreal scaleWidth)
{
    // A NaN percentage or non-finite width puts the marker at 0; an infinite percentage still
    // passes through the clamps below (+inf to room, -inf to 0).
    if (std::isnan(estimatedPercentage) || !std::isfinite(scaleWidth))
        return 0;
    // room is the scale width less one marker, so the marker's right edge stays on the scale.
    // Example: width 213 gives room 200, and 62.4% gives x 124.8. Over 100% stops at 200; a scale
    // narrower than the marker gives a negative room that the max turns into 0.
    const qreal room = scaleWidth - kMarker;
    const qreal x = std::min(estimatedPercentage / 100.0 * room, room);
    return std::max<qreal>(0, x);
}

std::array<qreal, 3> PressureIndicator::segmentWidths(qreal scaleWidth)
{
    // Two gaps separate three segments, and the weights sum to 1, so segments and gaps fill the
    // scale. Example: width 213 gives room 205 and widths 123, 51.25, 30.75; widths under 8 give
    // three zero widths.
    const qreal room = std::max<qreal>(0, scaleWidth - 2 * kSegmentGap);
    return { room * kWeights[0], room * kWeights[1], room * kWeights[2] };
}

// The system name is read once here. Height is fixed to sizeHint, width expands. The first
// accessible name describes the default readings (unavailable, normal, 0).
PressureIndicator::PressureIndicator(QWidget* parent) : QWidget(parent), m_systemName(RunningSystem::name())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleElements::setName(this, accessibilityLabel(m_system, m_estimated, m_percentage, m_systemName));
}

void PressureIndicator::setReadings(MemoryPressureLevel systemLevel, MemoryPressureLevel estimatedLevel,
                                    double estimatedPercentage)
{
    // The old state and marker rect are taken before the members change, because levelText and
    // markerRect read those members.
    const MemoryPressureLevel systemBefore = m_system;
    const MemoryPressureLevel estimatedBefore = m_estimated;
    const LevelText levelBefore = levelText(m_system, m_estimated, m_percentage);
    const QRectF markerBefore = markerRect();
    m_system = systemLevel;
    m_estimated = estimatedLevel;
    m_percentage = estimatedPercentage;
    const QString name = accessibilityLabel(m_system, m_estimated, m_percentage, m_systemName);
    // The name is set only when its text differs.
    if (name != accessibleName())
        AccessibleElements::setName(this, name);

    // New readings come every second and mostly move the marker a little:
    // only what changed is drawn again.
    if (m_system != systemBefore) {
        // The explanation depends only on the system level, so this case repaints the whole card
        // and skips the finer checks below.
        update(); // the explanation, and the level text with it
        return;
    }
    const LevelText levelAfter = levelText(m_system, m_estimated, m_percentage);
    // The rect is grown by one pixel, as in paintEvent's intersection test, so this dirty region
    // passes that test.
    if (levelAfter.text != levelBefore.text || levelAfter.color != levelBefore.color)
        update(titleRowRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    const QRectF markerAfter = markerRect();
    // A changed estimated level recolours the marker's centre dot even where it did not move; the
    // union with the old rect erases the marker where it was.
    if (markerAfter != markerBefore || m_estimated != estimatedBefore) {
        // The marker's shadow reaches 1.25 points around it and half a point lower.
        update(markerBefore.united(markerAfter).adjusted(-2, -2, 2, 3).toAlignedRect());
    }
}

QRectF PressureIndicator::titleRowRect() const
{
    // The title row is as high as one line of the title font.
    const QRectF surface = CardFrame::surfaceRect(rect());
    return QRectF(surface.left() + kPadding, surface.top() + kPadding, std::max<qreal>(0, surface.width() - 2 * kPadding),
                  QFontMetricsF(titleFont()).height());
}

QRectF PressureIndicator::scaleRect() const
{
    const QRectF surface = CardFrame::surfaceRect(rect());
    // The scale row is kMarker high so the whole marker fits in it.
    const qreal top = surface.top() + kPadding + QFontMetricsF(titleFont()).height() + kRowSpacing;
    return QRectF(surface.left() + kPadding, top, std::max<qreal>(0, surface.width() - 2 * kPadding), kMarker);
}

QRectF PressureIndicator::markerRect() const
{
    const QRectF scale = scaleRect();
    // The marker is a kMarker square on the scale's top edge, at markerX from its left.
    return QRectF(scale.left() + markerX(m_percentage, scale.width()), scale.top(), kMarker, kMarker);
}

QSize PressureIndicator::sizeHint() const
{
    // Padding twice, title line, spacing, marker, spacing, explanation line and the frame's shadow
    // space, rounded up. Example: 20 + title + 7 + 13 + 7 + explanation + shadow space.
    const qreal height = 2 * kPadding + QFontMetricsF(titleFont()).height() + kRowSpacing + kMarker + kRowSpacing
        + QFontMetricsF(explanationFont()).height() + CardFrame::kShadowSpace;
    return QSize(300, int(std::ceil(height)));
}

QSize PressureIndicator::minimumSizeHint() const
{
    // The minimum width is padding plus one marker, so the scale may shrink to nothing; the height
    // stays fixed.
    return QSize(2 * int(kPadding) + int(kMarker), sizeHint().height());
}

void PressureIndicator::paintEvent(QPaintEvent* event)
{
    const QRect dirty = event->rect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = ViewTheme::isDark(this);
    const QRectF surface = CardFrame::surfaceRect(rect());
    // The same corner radius (12) is used for the surface and the clip, which keeps the scale and
    // texts inside the rounded card.
    CardFrame::paintSurface(p, surface, 12, dark);
    p.setClipPath(CardFrame::shape(surface, 12));

    const QRectF inner = surface.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QFontMetricsF titleMetrics(titleFont());

    // Title row: "Memory Pressure" and the info symbol, then the level text at the trailing edge.
    const LevelText level = levelText(m_system, m_estimated, m_percentage);
    const QFontMetricsF levelMetrics(levelFont());
    // The level text is laid out first at the trailing edge, capped at the inner width; the title
    // gets what is left.
    const qreal levelWidth = std::min(levelMetrics.horizontalAdvance(level.text), inner.width());
    const QRectF titleRow = titleRowRect();
    if (dirty.intersects(titleRow.toAlignedRect().adjusted(-1, -1, 1, 1))) {
        p.setFont(levelFont());
        p.setPen(ViewTheme::color(level.color, dark));
        p.drawText(QRectF(titleRow.right() - levelWidth, titleRow.top(), levelWidth, titleRow.height()),
                   int(Qt::AlignRight | Qt::AlignVCenter),
                   levelMetrics.elidedText(level.text, Qt::ElideRight, levelWidth + 0.5));
        const QString title = QStringLiteral("Memory Pressure");
        p.setFont(titleFont());
        p.setPen(ViewTheme::color(NamedColor::Primary, dark));
        // Space for the title: the inner width less the level text, an 8-point gap, the 5-point
        // gap before the symbol and the 8.5-point symbol. The +0.5 given to elidedText keeps a
        // title that fits exactly from being cut.
        const qreal titleRoom = std::max<qreal>(0, inner.width() - levelWidth - 8 - 5 - 8.5);
        const QString shownTitle = titleMetrics.elidedText(title, Qt::ElideRight, titleRoom + 0.5);
        p.drawText(titleRow, int(Qt::AlignLeft | Qt::AlignVCenter), shownTitle);
        // The info symbol follows the title as drawn, elided or not; 4.25 is half its 8.5 side,
        // which centres it on the row.
        const qreal infoX = titleRow.left() + titleMetrics.horizontalAdvance(shownTitle) + 5;
        SymbolCatalog::paint(p, QStringLiteral("info.circle"),
                             QRectF(infoX, titleRow.center().y() - 4.25, 8.5, 8.5),
                             ViewTheme::color(NamedColor::Secondary, dark));
    }

    // Scale: the three segments in full colour, the marker over them.
    const QRectF scale = scaleRect();
    const auto widths = segmentWidths(scale.width());
    // Segments run left to right in kLevels order, each followed by kSegmentGap.
    qreal x = scale.left();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(ViewTheme::color(MemoryPressureLevels::color(kLevels[i]), dark));
        p.drawRoundedRect(QRectF(x, scale.center().y() - kSegmentHeight / 2, widths[i], kSegmentHeight), 3, 3);
        x += widths[i] + kSegmentGap;
    }
    const QRectF marker = markerRect();
    // Two translucent disks, one 0.75 wider than the marker and one marker-sized, both 0.5 lower,
    // stack into a soft shadow. Then come the white disk and a dot inset by 2 in the estimate's
    // colour.
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.14f)); // shadow, 0.5 down
    p.drawEllipse(marker.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75));
    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.14f));
    p.drawEllipse(marker.translated(0, 0.5));
    p.setBrush(Qt::white);
    p.drawEllipse(marker);
    p.setBrush(ViewTheme::color(MemoryPressureLevels::color(m_estimated), dark));
    p.drawEllipse(marker.adjusted(2, 2, -2, -2));

    // Explanation row.
    const QFontMetricsF explanationMetrics(explanationFont());
    const QRectF explanationRow(inner.left(), scale.bottom() + kRowSpacing, inner.width(), explanationMetrics.height());
    // The explanation row is drawn last, so a dirty rect that misses it ends painting here.
    if (!dirty.intersects(explanationRow.toAlignedRect().adjusted(-1, -1, 1, 1)))
        return;
    p.setFont(explanationFont());
    p.setPen(ViewTheme::color(NamedColor::Secondary, dark));
    p.drawText(explanationRow, int(Qt::AlignLeft | Qt::AlignVCenter),
               explanationMetrics.elidedText(explanation(m_system, m_systemName), Qt::ElideRight, inner.width() + 0.5));
}
