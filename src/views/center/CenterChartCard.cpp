#include "views/center/CenterChartCard.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/AccessibleElement.h"
#include "views/kit/FlowRowLayout.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QFontMetrics>

#include <QVBoxLayout>

namespace {
// How far a value wider than its room shrinks before it is cut.
constexpr double kTrailingMinimumScale = 0.8;
} // namespace

CenterChartCard::CenterChartCard(const QString& title, const ViewColor& trailingColor, QWidget* content,
                                 QWidget* parent)
    : CenterPanel(parent)
    , m_title(new TintedLabel(title, 12, QFont::DemiBold, NamedColor::Primary))
    , m_trailing(new ShrinkToFitLabel)
    , m_content(content)
{
    m_title->setObjectName(QStringLiteral("centerChartCard.title"));
    m_trailing->setObjectName(QStringLiteral("centerChartCard.trailing"));
    m_trailing->setFont(ViewTheme::font(10, QFont::DemiBold, ViewTheme::FontDesign::monospaced));
    m_trailing->setColor(trailingColor);
    m_trailing->setMinimumScale(kTrailingMinimumScale);
    m_trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The figure stands at the title line's end, or under the title where
    // the card is too narrow for the title and the figure's room: the card
    // never grows wider than its column, and never changes its height with
    // the figure.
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
        AccessibleElements::setName(m_content, title + QStringLiteral(" activity chart"));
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
    if (trailing == m_trailing->text())
        return;
    m_trailing->setText(trailing);
    ViewTheme::setPlainToolTip(m_trailing, trailing);
}

void CenterChartCard::setTrailingRoom(const QString& widest)
{
    // The flow row measures a growing item by its least width alone.
    m_trailing->setMinimumWidth(QFontMetrics(m_trailing->font()).horizontalAdvance(widest) + 1);
}

ViewColor CenterChartCard::trailingColor() const
{
    return m_trailing->color();
}
