/*
 * Draws a check box as a square box centred in a fixed widget: accent-filled with a white check
 * while checked, a pale outlined box while not, and either fill darker while pressed. The whole
 * widget is the hit area, and a focus ring appears only for keyboard focus.
 */
#include "views/settings/SettingsToggle.h"

#include "views/settings/SettingsStyle.h"

#include <QPainter>
#include <QPainterPath>

SettingsToggle::SettingsToggle(QWidget* parent) : QCheckBox(parent)
{
    // Fixing the size to the hint (22 x 22 for the 18-pixel box) leaves a 2-pixel margin around
    // the box, and the focus ring is drawn within that margin.
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize SettingsToggle::sizeHint() const
{
    return QSize(kBoxSize + 4, kBoxSize + 4);
}

QSize SettingsToggle::minimumSizeHint() const
{
    return sizeHint();
}

bool SettingsToggle::hitButton(const QPoint& pos) const
{
    // Any point inside the widget counts as a hit, so a click anywhere on it toggles.
    return rect().contains(pos);
}

void SettingsToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const bool dark = SettingsStyle::isDark(this);
    const QRectF box = QRectF((width() - kBoxSize) / 2.0, (height() - kBoxSize) / 2.0, kBoxSize, kBoxSize)
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);

    if (isChecked()) {
        QColor fill = SettingsStyle::color(this, NamedColor::Accent);
        if (isDown())
            fill = fill.darker(115);
        painter.fillPath(shape, fill);
        QPainterPath check;
        check.moveTo(box.left() + 4.2, box.center().y() + 0.2);
        check.lineTo(box.left() + 7.4, box.bottom() - 4.4);
        check.lineTo(box.right() - 3.8, box.top() + 4.4);
        painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(check);
    } else {
        QColor fill = dark ? QColor(255, 255, 255, isDown() ? 40 : 22) : QColor(isDown() ? 0xE4 : 0xFF, isDown() ? 0xE4 : 0xFF,
                                                                               isDown() ? 0xE4 : 0xFF);
        painter.fillPath(shape, fill);
        QColor border = SettingsStyle::color(this, NamedColor::Secondary);
        border.setAlphaF(dark ? 0.75 : 0.55);
        painter.setPen(QPen(border, 1.0));
        painter.drawPath(shape);
    }

    // The ring of keyboard focus.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Reached only once focus has moved by keyboard in this window, as WA_KeyboardFocusChange
        // marks, so focus taken by a click draws no ring.
        QColor ring = SettingsStyle::color(this, NamedColor::Accent);
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 5.5, 5.5);
    }
}
