#include "views/center/CenterChartCard.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/FlowRowLayout.h"

#include <QVBoxLayout>

CenterChartCard::CenterChartCard(const QString& title, const ViewColor& trailingColor, QWidget* content,
                                 QWidget* parent)
    : CenterPanel(parent)
    , m_title(new TintedLabel(title, 12, QFont::DemiBold, NamedColor::Primary))
    , m_trailing(new TintedLabel({}, 10, QFont::DemiBold, trailingColor, ViewTheme::FontDesign::monospaced))
    , m_content(content)
{
    m_title->setObjectName(QStringLiteral("centerChartCard.title"));
    m_trailing->setObjectName(QStringLiteral("centerChartCard.trailing"));
    m_trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The figure stands at the title line's end, or under the title where
    // the card is too narrow for both (a busy network's rates on a narrow
    // pane): the card never grows wider than its column.
    auto* titleLineBox = new QWidget;
    titleLineBox->setObjectName(QStringLiteral("centerChartCard.titleLine"));
    auto* titleLine = new FlowRowLayout(12, 4, titleLineBox);
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->addWidget(m_title);
    m_trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titleLine->addWidget(m_trailing);

    contentLayout()->setSpacing(10);
    contentLayout()->addWidget(titleLineBox);
    if (m_content) {
        if (m_content->objectName().isEmpty())
            m_content->setObjectName(QStringLiteral("centerChartCard.chart"));
        m_content->setFixedHeight(kChartHeight);
        m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_content->setAccessibleName(title + QStringLiteral(" activity chart"));
        contentLayout()->addWidget(m_content);
    }
}

QString CenterChartCard::title() const
{
    return m_title->text();
}

QString CenterChartCard::trailing() const
{
    return m_trailing->text();
}

void CenterChartCard::setTrailing(const QString& trailing)
{
    m_trailing->setText(trailing);
}

ViewColor CenterChartCard::trailingColor() const
{
    return m_trailing->color();
}
