/*
 * Draws and drives the segmented control. Each segment gets an equal share of the width from
 * segmentRect, which hit testing, painting and accessibility all reuse. A left press records the
 * segment under it in m_pressed, and a release on that same segment goes through choose(), which
 * sets the index and emits activated(); arrow keys and assistive presses also go through choose().
 * setCurrentIndex() changes the selection without emitting and only notifies the accessibility
 * layer. Painting layers the track, the dividers, the raised selected segment, a focus ring and
 * the texts, in that order.
 */
#include "views/settings/SegmentedControl.h"

#include "views/kit/SegmentedStyle.h"
#include "views/settings/SettingsStyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

namespace {
constexpr int kHeight = 24;
constexpr double kRadius = 6;
constexpr double kInset = 2;
} // namespace

SegmentedControl::SegmentedControl(const QStringList& texts, QWidget* parent) : QWidget(parent), m_texts(texts)
{
    setFont(SettingsStyle::font(12));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void SegmentedControl::setTexts(const QStringList& texts)
{
    m_texts = texts;
    // The old index may name a different text, or none, in the new list, so the selection is
    // dropped without emitting activated().
    m_current = -1;
    updateGeometry();
    update();
    AccessibleElements::itemsChanged(this);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Any index outside the list, such as 5 for three texts, becomes -1 and clears the selection
    // instead of being ignored.
    if (index < -1 || index >= m_texts.size())
        index = -1;
    // Returning here keeps a repeated call from sending the accessibility notices again.
    if (index == m_current)
        return;
    m_current = index;
    update();
    AccessibleElements::itemSelected(this, m_current);
    AccessibleElements::valueChanged(this);
}

QString SegmentedControl::accessibleText() const
{
    // The control's own name wins; an empty one falls back to the parent's, unless there is no
    // parent, and then the empty name is returned.
    if (const QString own = accessibleName(); !own.isEmpty() || !parentWidget())
        return own;
    return parentWidget()->accessibleName();
}

AccessibleElement::Item SegmentedControl::accessibleItem(int index) const
{
    Item item;
    item.role = QAccessible::RadioButton;
    item.name = m_texts.value(index);
    item.rect = segmentRect(index);
    item.checkable = true;
    item.checked = index == m_current;
    // The checked segment is also reported as focused, so a reader lands on the chosen option;
    // with m_current at -1 no item is focused.
    item.focused = index == m_current;
    return item;
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= m_texts.size())
        return {};
    // Splitting in doubles and truncating each edge makes neighbours share a boundary with no gap:
    // a width of 100 over 3 texts gives 0–33, 33–66 and 66–100, so the last segment takes up the
    // rounding.
    const double width = static_cast<double>(this->width()) / m_texts.size();
    const int left = static_cast<int>(index * width);
    const int right = static_cast<int>((index + 1) * width);
    return QRect(left, 0, right - left, height());
}

QSize SegmentedControl::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& text : m_texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Every segment is sized for the widest text plus 20 pixels, so all are equal: texts 30 and 50
    // wide give 2 × 70 = 140.
    return QSize(static_cast<int>(m_texts.size()) * (widest + 20), kHeight);
}

QSize SegmentedControl::minimumSizeHint() const
{
    // Below 24 pixels per segment the control is not shrunk further; between that and the size
    // hint the texts are elided when painted.
    return QSize(static_cast<int>(m_texts.size()) * 24, kHeight);
}

int SegmentedControl::segmentAt(const QPoint& point) const
{
    for (int i = 0; i < m_texts.size(); ++i) {
        if (segmentRect(i).contains(point))
            return i;
    }
    return -1;
}

void SegmentedControl::choose(int index)
{
    if (index < 0 || index >= m_texts.size())
        return;
    setCurrentIndex(index);
    emit activated(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = segmentAt(event->position().toPoint());
    update();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event)
{
    // A disabled control never records a press, so m_pressed stays -1 and this release cannot
    // choose anything.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int released = segmentAt(event->position().toPoint());
    // The pressed segment is read and reset in one step, so its dimming ends on every left
    // release; a release over another segment chooses nothing.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    if (released >= 0 && released == pressed)
        choose(released);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    // In a right-to-left layout Left and Right swap their steps, while Up and Down always step by
    // index.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = rightToLeft ? 1 : -1;
    else if (event->key() == Qt::Key_Right)
        step = rightToLeft ? -1 : 1;
    else if (event->key() == Qt::Key_Up)
        step = -1;
    else if (event->key() == Qt::Key_Down)
        step = 1;
    if (step == 0 || m_texts.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With nothing selected, the start sits just outside the list, so a forward step picks the
    // first segment and a backward step the last: with 4 texts, 4 − 1 gives 3.
    const int from = m_current < 0 ? (step > 0 ? -1 : static_cast<int>(m_texts.size())) : m_current;
    // Clamping stops at the ends instead of wrapping; a further step at the last segment leaves to
    // equal to m_current and emits nothing.
    const int to = std::clamp(from + step, 0, static_cast<int>(m_texts.size()) - 1);
    if (to != m_current)
        choose(to);
}

void SegmentedControl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Qt announces the group itself; the reader goes on to the chosen option.
    AccessibleElements::itemFocused(this, m_current);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = SettingsStyle::isDark(this);
    auto named = [this](NamedColor c) { return SettingsStyle::color(this, c); };

    // The track.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The same path is stroked later as the focus ring, so the ring follows the filled track's
    // rounded outline.
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kRadius, kRadius);
    const SegmentedStyle::Colors colors = SegmentedStyle::colors(dark);
    painter.fillPath(trackPath, colors.track);

    // Dividers between unselected neighbours.
    QColor divider = named(NamedColor::Separator);
    for (int i = 1; i < m_texts.size(); ++i) {
        // No divider is drawn on either edge of the selected segment: with m_current at 1, the
        // dividers at 1 and 2 are skipped.
        if (i == m_current || i - 1 == m_current)
            continue;
        const QRect r = segmentRect(i);
        // Each divider is one pixel wide, centred on the segment's left edge, and stops 5 pixels
        // short of the top and bottom.
        painter.fillRect(QRectF(r.left() - 0.5, 5, 1, height() - 10), divider);
    }

    // The selected segment.
    if (m_current >= 0) {
        const QRectF selected = QRectF(segmentRect(m_current)).adjusted(kInset, kInset, -kInset, -kInset);
        QPainterPath path;
        // The corner radius shrinks from 6 to 4.5 to match the smaller, inset rectangle.
        path.addRoundedRect(selected, kRadius - 1.5, kRadius - 1.5);
        QColor fill = colors.selected;
        if (!isEnabled())
            fill.setAlphaF(0.5);
        QColor shadow(0, 0, 0, dark ? 90 : 40);
        // The shadow is the same shape shifted 0.6 pixels down and drawn first, so the fill covers
        // all of it but the lower edge.
        painter.fillPath(path.translated(0, 0.6), shadow);
        painter.fillPath(path, fill);
    }
    // The ring is shown only when the window records that the focus arrived by keyboard; a control
    // focused by a click gets none.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        QPen focus(named(NamedColor::Accent), 1.5);
        painter.setPen(focus);
        painter.drawPath(trackPath);
    }

    // The texts.
    for (int i = 0; i < m_texts.size(); ++i) {
        QColor text = named(NamedColor::Primary);
        if (!isEnabled())
            text = named(NamedColor::Secondary);
        // The pressed segment's text drops to 60% of its alpha until the release.
        if (i == m_pressed)
            text.setAlphaF(text.alphaF() * 0.6);
        painter.setPen(text);
        QFont f = font();
        if (i == m_current)
            f.setWeight(QFont::Medium);
        painter.setFont(f);
        const QRect r = segmentRect(i).adjusted(4, 0, -4, 0);
        // The width is measured with the font actually used, including the medium weight of the
        // current segment, and text that overflows its segment, less 4 pixels on each side, ends
        // in an ellipsis.
        const QString shown = QFontMetrics(f).elidedText(m_texts[i], Qt::ElideRight, r.width());
        painter.drawText(r, Qt::AlignCenter, shown);
    }
}
