/*
 * Builds a settings section as two widgets in a vertical layout 10 pixels apart: a title label and
 * a card that paints itself as a rounded, bordered rectangle. Rows and other content go into the
 * card's own layout, which has no margins or spacing, so they sit flush one under the other.
 * rows() finds them again among the card's direct SettingRow children, in the card's child order.
 */
#include "views/settings/SettingSection.h"

#include "views/settings/SettingRow.h"
#include "views/settings/SettingsLabel.h"
#include "views/settings/SettingsStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double kCornerRadius = 10;

// The card behind the rows.
class SectionCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-pixel border stroke, which is centred on the path, falls
        // wholly inside the widget instead of being cut off at its edges.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
        painter.fillPath(shape, SettingsStyle::color(this, NamedColor::ControlBackground));
        painter.setPen(QPen(SettingsStyle::color(this, NamedColor::Separator), 1));
        painter.drawPath(shape);
    }
};

} // namespace

SettingSection::SettingSection(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_titleLabel(new SettingsLabel(title.toUpper(), 11, QFont::DemiBold, NamedColor::Secondary, this))
    , m_card(new SectionCard(this))
{
    m_titleLabel->setObjectName(QStringLiteral("settingSection.title"));
    m_titleLabel->setContentsMargins(4, 0, 0, 0);

    m_cardLayout = new QVBoxLayout(m_card);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_card);
}

QString SettingSection::shownTitle() const
{
    return m_titleLabel->text();
}

void SettingSection::addRow(SettingRow* row)
{
    addContent(row);
}

void SettingSection::addContent(QWidget* content)
{
    // Reparenting into the card keeps the content a direct child of the card, which rows() relies
    // on when it searches only direct children.
    content->setParent(m_card);
    m_cardLayout->addWidget(content);
}

QList<SettingRow*> SettingSection::rows() const
{
    return m_card->findChildren<SettingRow*>(QString(), Qt::FindDirectChildrenOnly);
}
