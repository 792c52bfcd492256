/*
 * Paints one incident row from the presentation the list model caches: a rounded fill for
 * selection or hover, a focus ring, the kind's symbol, then a title line with badges and two
 * smaller lines for start and duration. layoutTitleLine depends only on its arguments, and paint
 * calls it with the row's text column and the option's font. Colours are named colours resolved
 * for light or dark, judged from the window when there is one, else from the palette's window
 * lightness.
 */
#include "views/incidents/IncidentListDelegate.h"

#include "views/kit/FocusRing.h"
#include "views/kit/SymbolCatalog.h"
#include "views/incidents/IncidentListModel.h"
#include "views/kit/ViewTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QFont font(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

// Space before each badge, counted both in the width held back for the badges and when the pills
// are placed.
constexpr qreal kTitleGap = 6;

QFont badgeFont(const QFont& base, const IncidentListRowPresentation::Badge& badge)
{
    // Layout and painting both take badge fonts from here, so the measured widths and the drawn
    // widths agree.
    return font(base, 8, badge.bold ? QFont::Bold : QFont::DemiBold);
}

} // namespace

IncidentListDelegate::TitleLine IncidentListDelegate::layoutTitleLine(const IncidentListRowPresentation& row,
                                                                      const QFont& base, qreal left, qreal right,
                                                                      qreal top)
{
    const QFontMetricsF titleMetrics(font(base, 12, QFont::DemiBold));
    const qreal lineHeight = titleMetrics.height();
    std::vector<QSizeF> sizes;
    qreal badgesWidth = 0;
    for (const auto& badge : row.badges) {
        const QFontMetricsF metrics(badgeFont(base, badge));
        // A pill is the text's advance plus 10 and its height plus 4; the text is later drawn
        // centred in it.
        sizes.emplace_back(metrics.horizontalAdvance(badge.text) + 10, metrics.height() + 4);
        badgesWidth += kTitleGap + sizes.back().width();
    }
    TitleLine line;
    // The badges first: the title has what they leave.
    const qreal titleRoom = std::max<qreal>(0, right - left - badgesWidth);
    line.title = titleMetrics.elidedText(row.title, Qt::ElideRight, titleRoom);
    // The elided title can be narrower than its room, so the badges follow the title directly; for
    // example, room 200 and title advance 120 put the first badge at left + 126.
    const qreal titleWidth = std::min(titleRoom, titleMetrics.horizontalAdvance(line.title));
    line.titleRect = QRectF(left, top, titleWidth, lineHeight);
    qreal x = left + titleWidth;
    for (const QSizeF& size : sizes) {
        x += kTitleGap;
        // Each pill is centred vertically on the title's line height.
        line.badges.emplace_back(QPointF(x, top + (lineHeight - size.height()) / 2), size);
        x += size.width();
    }
    return line;
}

QSize IncidentListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the list stretches each row to its own width,
    // whatever that is, and so never has anything to scroll sideways.
    return { 0, rowHeight };
}

void IncidentListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Painting stops for any other model or a row out of range, so a stale index draws nothing.
    const auto* model = qobject_cast<const IncidentListModel*>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->rowCount())
        return;
    const IncidentListRowPresentation* row = &model->presentation(index.row());
    // The appearance is the window's: the list's own background is cleared,
    // so its palette says nothing about light or dark.
    const bool dark = option.widget ? ViewTheme::isDark(option.widget->window())
                                    : option.palette.color(QPalette::Window).lightness() < 128;
    // Resolves a named colour for the appearance chosen above.
    const auto colour = [dark](NamedColor c) { return NamedColors::resolve(c, dark); };

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset 6 sideways and 2 vertically, so neighbouring rows' fills keep a gap between them.
    const QRectF cell = QRectF(option.rect).adjusted(6, 2, -6, -2);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        QColor fill = colour(NamedColor::Accent);
        fill.setAlphaF(dark ? 0.35 : 0.18);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(cell, 7, 7);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor fill = colour(NamedColor::Secondary);
        fill.setAlphaF(0.08);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(cell, 7, 7);
    }

    // The row the keyboard is on, while the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
        // The ring sits one pixel outside the fill, with radius 8 around the fill's 7.
        FocusRing::paintRow(*painter, dark, cell.adjusted(-1, -1, 1, 1), 8);
    }

    // With rowHeight 62, the 2 + 2 cell inset and this 6 + 6 padding leave 46 pixels for the three
    // text lines.
    const QRectF content = cell.adjusted(8, 6, -8, -6);
    // Kind symbol, 22 wide.
    SymbolCatalog::paint(*painter, row->symbol, QRectF(content.left() + 3, content.top() + 1, 16, 16),
                         colour(row->symbolColor));

    // Text starts after the 22-wide symbol slot and a 10-pixel gap.
    const qreal textLeft = content.left() + 22 + 10;
    const qreal maxRight = content.right();
    const QFont titleFont = font(option.font, 12, QFont::DemiBold);
    const qreal lineHeight = QFontMetricsF(titleFont).height();
    // Passed option.font, not titleFont: layoutTitleLine builds the 12-pixel title font itself, so
    // the layout and the drawing use the same sizes.
    const TitleLine line = layoutTitleLine(*row, option.font, textLeft, maxRight, content.top());
    painter->setFont(titleFont);
    painter->setPen(colour(NamedColor::Primary));
    // The rect gets one extra pixel of width, giving the measured title some slack against
    // rounding when it is drawn.
    painter->drawText(line.titleRect.adjusted(0, 0, 1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      line.title);
    // line.badges holds one rect per badge in the same order, so index i pairs each badge with its
    // pill.
    for (std::size_t i = 0; i < row->badges.size(); ++i) {
        const auto& badge = row->badges[i];
        const QRectF& pill = line.badges[i];
        QColor fill = colour(badge.color);
        fill.setAlphaF(badge.backgroundOpacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        // A radius of half the height gives fully round ends.
        painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter->setFont(badgeFont(option.font, badge));
        painter->setPen(colour(badge.color));
        painter->drawText(pill, Qt::AlignCenter, badge.text);
    }

    const QFont startFont = font(option.font, 10, QFont::Normal);
    const QFont durationFont = font(option.font, 10, QFont::Medium);
    const qreal smallHeight = QFontMetricsF(startFont).height();
    // On the accent fill of a selected row the secondary colour is too faint
    // to read: the start and duration take the label colour, a little muted.
    QColor secondary = colour(selected ? NamedColor::Primary : NamedColor::Secondary);
    if (selected)
        secondary.setAlphaF(secondary.alphaF() * kSelectedSecondaryOpacity);
    painter->setPen(secondary);
    painter->setFont(startFont);
    // The start line sits 4 below the title's line, and the duration a further 4 below the start.
    qreal y = content.top() + lineHeight + 4;
    painter->drawText(QRectF(textLeft, y, maxRight - textLeft, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      row->startText);
    y += smallHeight + 4;
    painter->setFont(durationFont);
    painter->drawText(QRectF(textLeft, y, maxRight - textLeft, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      row->durationText);
    // Pairs with the save() above, so the painter's font, pen, brush and hints go back as they
    // were for the next item.
    painter->restore();
}
