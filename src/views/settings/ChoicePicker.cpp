/*
 * Puts one of two controls behind one interface: a SegmentedControl or a PopUpPicker, chosen by
 * the style at construction. Exactly one of m_segments and m_combo is set, and each method
 * branches on m_segments. Either control's activated signal is forwarded as the picker's own.
 */
#include "views/settings/ChoicePicker.h"

#include "views/kit/PopUpPicker.h"
#include "views/settings/SegmentedControl.h"
#include "views/settings/SettingsStyle.h"

#include <QHBoxLayout>

#include <algorithm>

ChoicePicker::ChoicePicker(Style style, const QStringList& texts, int width, QWidget* parent)
    : QWidget(parent), m_style(style), m_width(width)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (style == Style::segmented) {
        m_segments = new SegmentedControl(texts, this);
        layout->addWidget(m_segments, 1);
        connect(m_segments, &SegmentedControl::activated, this, &ChoicePicker::activated);
    } else {
        m_combo = new PopUpPicker(this);
        m_combo->setFont(SettingsStyle::font(SettingsStyle::kBody));
        m_combo->addItems(texts);
        // Adding items to an empty combo selects the first; -1 shows nothing chosen until a caller
        // sets an index.
        m_combo->setCurrentIndex(-1);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        layout->addWidget(m_combo, 1);
        connect(m_combo, &QComboBox::activated, this, &ChoicePicker::activated);
    }
    // Its width wherever the row has room; on a narrow row it gives way to
    // the least its control needs (segments keep every text whole).
    setMaximumWidth(width);
    // Width 200, for example: segments needing 240 get a minimum of 200, never above the maximum;
    // needing 150, the picker can shrink to 150. The combo gets no minimum here.
    if (m_segments)
        setMinimumWidth(std::min(width, m_segments->sizeHint().width()));
    // Focus given to the picker goes to its control.
    setFocusProxy(control());
}

QSize ChoicePicker::sizeHint() const
{
    // Always asks for the width given at construction; the height is the layout's.
    return { m_width, QWidget::sizeHint().height() };
}

QWidget* ChoicePicker::control() const
{
    if (m_segments)
        return m_segments;
    return m_combo;
}

QStringList ChoicePicker::texts() const
{
    if (m_segments)
        return m_segments->texts();
    QStringList result;
    for (int i = 0; i < m_combo->count(); ++i)
        result.append(m_combo->itemText(i));
    return result;
}

void ChoicePicker::setTexts(const QStringList& texts)
{
    if (m_segments) {
        m_segments->setTexts(texts);
        return;
    }
    m_combo->clear();
    m_combo->addItems(texts);
    // Reset as in the constructor, so new texts start with nothing chosen.
    m_combo->setCurrentIndex(-1);
}

int ChoicePicker::currentIndex() const
{
    return m_segments ? m_segments->currentIndex() : m_combo->currentIndex();
}

QString ChoicePicker::currentText() const
{
    const int index = currentIndex();
    const QStringList all = texts();
    // -1, or an index past the texts, gives an empty string.
    return index >= 0 && index < all.size() ? all[index] : QString();
}

void ChoicePicker::setCurrentIndex(int index)
{
    // The combo turns an index at or past its count into -1: with 3 items, 5 clears the choice.
    if (m_segments)
        m_segments->setCurrentIndex(index);
    else
        m_combo->setCurrentIndex(index < m_combo->count() ? index : -1);
}
