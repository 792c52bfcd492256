#include "views/settings/SettingsTabBar.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/SymbolCatalog.h"
#include "views/settings/SettingsStyle.h"
#include "views/settings/SettingsTab.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kButtonWidth = 86;
constexpr int kButtonHeight = 50;
constexpr int kBarHeight = 62;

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
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(tab.label);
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
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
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

private:
    QString m_symbol;
};

} // namespace

SettingsTabBar::SettingsTabBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.tabBar"));
    setFixedHeight(kBarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(2);
    layout->addStretch(1);
    const auto& tabs = SettingsTabs::all();
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        auto* button = new SettingsTabButton(tabs[static_cast<std::size_t>(i)], this);
        layout->addWidget(button);
        m_buttons.push_back(button);
        // clicked() comes from the user only.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // The click toggled it; the selection decides.
            setCurrentIndex(m_current);
            emit tabClicked(i);
        });
    }
    layout->addStretch(1);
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
    m_current = index;
    for (int i = 0; i < count(); ++i)
        m_buttons[static_cast<std::size_t>(i)]->setChecked(i == index);
}

void SettingsTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), SettingsStyle::color(this, NamedColor::Separator));
}
