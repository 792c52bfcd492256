#include "views/settings/SettingsTabBar.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/SymbolCatalog.h"
#include "views/settings/SettingsStyle.h"
#include "views/settings/SettingsTab.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 50;
constexpr int kBarHeight = 62;
constexpr int kTabSpacing = 2;
constexpr int kSideMargin = 8;
constexpr int kVerticalMargin = (kBarHeight - kButtonHeight) / 2;

// One tab item: the symbol above the label, read as a page tab.
class SettingsTabButton final : public QAbstractButton, public AccessibleElement {
public:
    SettingsTabButton(const SettingsTab& tab, QWidget* parent) : QAbstractButton(parent), m_symbol(tab.symbol)
    {
        setText(tab.label);
        setCheckable(true);
        setAutoExclusive(false);
        setFixedSize(kButtonWidth, kButtonHeight);
        setFont(SettingsStyle::font(11, QFont::Medium));
        setFocusPolicy(Qt::NoFocus); // the bar gives the selected tab the focus
        AccessibleElements::setName(this, tab.label);
        setObjectName(QStringLiteral("settings.tab.") + tab.id);
        setAttribute(Qt::WA_Hover);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return text(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = SettingsStyle::isDark(this);
        const QRectF bounds = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked() || underMouse() || isDown()) {
            QColor fill = SettingsStyle::color(this, isChecked() ? NamedColor::Accent : NamedColor::Secondary);
            fill.setAlphaF(isChecked() ? (dark ? 0.30 : 0.14) : (dark ? 0.16 : 0.07));
            QPainterPath shape;
            shape.addRoundedRect(bounds, 7, 7);
            painter.fillPath(shape, fill);
        }
        if (hasFocus()) {
            painter.setPen(QPen(SettingsStyle::color(this, NamedColor::Accent), 1.5));
            painter.drawRoundedRect(bounds, 7, 7);
        }
        const QColor tint = isChecked() ? SettingsStyle::color(this, NamedColor::Accent)
                                        : SettingsStyle::color(this, NamedColor::Secondary);
        SymbolCatalog::paint(painter, m_symbol, QRectF(width() / 2.0 - 11, 7, 22, 20), tint);
        painter.setPen(SettingsStyle::color(this, NamedColor::Primary));
        painter.setFont(font());
        painter.drawText(QRect(0, 30, width(), 16), Qt::AlignHCenter | Qt::AlignVCenter, text());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The bar moves between the tabs; a button would move the focus
        // out of it.
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End: event->ignore(); return;
        default: QAbstractButton::keyPressEvent(event);
        }
    }

private:
    QString m_symbol;
};

} // namespace

SettingsTabBar::SettingsTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.tabBar"));
    // The tabs on one line in the middle of the bar; a bar narrower than
    // that line (a small screen, the Center's pane) puts the tabs that no
    // longer fit on a line below, and grows to hold it.
    m_flow = new FlowRowLayout(kTabSpacing, kTabSpacing, this);
    m_flow->setContentsMargins(kSideMargin, kVerticalMargin, kSideMargin, kVerticalMargin);
    // The bar's least and natural sizes are its own (below): the margins
    // that centre the line change with its width.
    m_flow->setSizeConstraint(QLayout::SetNoConstraint);
    const auto& tabs = SettingsTabs::all();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        auto* button = new SettingsTabButton(tabs[static_cast<std::size_t>(i)], this);
        m_flow->addWidget(button);
        m_buttons.push_back(button);
        // clicked() comes from the user only.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // The click toggled it; the selection decides.
            setCurrentIndex(m_current);
            emit tabClicked(i);
        });
    }
    setCurrentIndex(-1);
}

int SettingsTabBar::lineWidth() const
{
    return count() * kButtonWidth + std::max(0, count() - 1) * kTabSpacing;
}

QSize SettingsTabBar::sizeHint() const
{
    return { lineWidth() + 2 * kSideMargin, kBarHeight };
}

QSize SettingsTabBar::minimumSizeHint() const
{
    return { kButtonWidth + 2 * kSideMargin, kBarHeight };
}

void SettingsTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The line of tabs stands in the middle of a bar wider than itself.
    const int side = std::max(kSideMargin, (width() - lineWidth()) / 2);
    if (m_flow->contentsMargins().left() != side)
        m_flow->setContentsMargins(side, kVerticalMargin, side, kVerticalMargin);
}

QAbstractButton* SettingsTabBar::button(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_buttons[static_cast<std::size_t>(index)];
}

void SettingsTabBar::setCurrentIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    // The window's own keyboard, also while another window (the menu that
    // chose the tab) has it: the tab it comes back to goes with the
    // selection too.
    const bool focusInBar = isAncestorOf(window()->focusWidget());
    m_current = index;
    const int stop = std::max(index, 0);
    for (int i = 0; i < count(); ++i) {
        QAbstractButton* tab = m_buttons[static_cast<std::size_t>(i)];
        tab->setChecked(i == index);
        tab->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
    }
    // The focus goes with the selection.
    if (focusInBar && count() > 0)
        m_buttons[static_cast<std::size_t>(stop)]->setFocus(Qt::OtherFocusReason);
}

void SettingsTabBar::keyPressEvent(QKeyEvent* event)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int from = std::max(m_current, 0);
    int to = from;
    switch (event->key()) {
    case Qt::Key_Left: to = from + (rightToLeft ? 1 : -1); break;
    case Qt::Key_Right: to = from + (rightToLeft ? -1 : 1); break;
    case Qt::Key_Up: to = from - 1; break;
    case Qt::Key_Down: to = from + 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    to = std::clamp(to, 0, count() - 1);
    if (to != m_current)
        emit tabClicked(to);
    // Chosen, or the tab already selected: the focus is on it either way.
    if (QAbstractButton* tab = button(m_current >= 0 ? m_current : to))
        tab->setFocus(Qt::OtherFocusReason);
}

void SettingsTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), SettingsStyle::color(this, NamedColor::Separator));
}
