#include "views/center/CenterChartCard.h"

#include "views/incidents/TintedLabel.h"

#include <QHBoxLayout>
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

    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->addWidget(m_title, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    titleLine->addWidget(m_trailing, 0, Qt::AlignVCenter);

    contentLayout()->setSpacing(10);
    contentLayout()->addLayout(titleLine);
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
