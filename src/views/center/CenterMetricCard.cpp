#include "views/center/CenterMetricCard.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/SymbolCatalog.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CenterMetricCard::CenterMetricCard(QWidget* parent)
    : HistoryPanel(NamedColor::ControlBackground, ViewColor(NamedColor::Separator), cornerRadius, parent)
    , m_symbol(new SymbolView({}, 15, NamedColor::Primary))
    , m_title(new TintedLabel({}, 11, QFont::DemiBold, NamedColor::Secondary))
    , m_value(new ShrinkToFitLabel)
    , m_secondary(new ShrinkToFitLabel)
    , m_detail(new ShrinkToFitLabel)
{
    setObjectName(QStringLiteral("center.metricCard"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A layout asks a widget with a layout of its own for that layout's
    // height, bounded by the widget's minimum: the card's least height holds
    // only as its minimum.
    setMinimumHeight(minimumCardHeight);
    m_symbol->setBoxWidth(20);
    m_value->setFont(ViewTheme::font(21, QFont::Bold, ViewTheme::FontDesign::rounded));
    m_value->setMinimumScale(0.75);
    m_value->setObjectName(QStringLiteral("center.metricCard.value"));
    m_secondary->setFont(ViewTheme::font(12, QFont::DemiBold, ViewTheme::FontDesign::monospaced));
    m_secondary->setColor(NamedColor::Secondary);
    m_secondary->setMinimumScale(0.8);
    m_secondary->setObjectName(QStringLiteral("center.metricCard.secondary"));
    m_secondary->hide();
    // Up to two lines, wrapped where the text allows (a process name at its
    // hyphens too) and cut with an ellipsis past them; the card grows to
    // hold the lines its width gives.
    m_detail->setFont(ViewTheme::font(10));
    m_detail->setColor(NamedColor::Secondary);
    m_detail->setMaximumLines(maximumDetailLines);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_detail->setObjectName(QStringLiteral("center.metricCard.detail"));
    m_title->setObjectName(QStringLiteral("center.metricCard.title"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    top->addWidget(m_symbol);
    top->addWidget(m_title);
    top->addStretch(1);

    auto* values = new QVBoxLayout;
    values->setContentsMargins(0, 0, 0, 0);
    values->setSpacing(2);
    values->addWidget(m_value);
    values->addWidget(m_secondary);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(values);
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

void CenterMetricCard::setModel(const CenterMetricCardModel& model)
{
    if (model == m_model)
        return;
    const bool shapeChanged = model.secondaryValue.has_value() != m_model.secondaryValue.has_value()
        || model.detail != m_model.detail;
    m_model = model;
    setObjectName(QStringLiteral("center.metricCard.") + model.id);
    // The charging battery ships under the menu bar's name for it.
    const bool shipped = SymbolCatalog::contains(model.systemImage);
    m_symbol->setSymbol(!shipped && model.systemImage == QStringLiteral("battery.100percent.bolt")
                            ? QStringLiteral("battery.100.bolt")
                            : model.systemImage);
    m_symbol->setColor(model.color);
    m_title->setText(model.title);
    m_value->setText(model.value);
    m_secondary->setText(model.secondaryValue.value_or(QString()));
    m_secondary->setVisible(model.secondaryValue.has_value());
    m_detail->setText(model.detail);
    // Readers get a process named alone, without the marks that set it off.
    AccessibleElements::setName(m_detail, accessibleText(model.detail));
    QString spoken = model.title + QStringLiteral(", ") + model.value;
    if (model.secondaryValue)
        spoken += QStringLiteral(", ") + *model.secondaryValue;
    AccessibleElements::setName(this, accessibleText(spoken + QStringLiteral(", ") + model.detail));
    if (shapeChanged)
        updateGeometry();
}

QString CenterMetricCard::valueText() const
{
    return m_value->text();
}

QString CenterMetricCard::secondaryText() const
{
    return m_secondary->isVisibleTo(this) ? m_secondary->text() : QString();
}

QString CenterMetricCard::detailText() const
{
    return m_detail->text();
}

int CenterMetricCard::heightForWidth(int width) const
{
    // As the layout places its pieces at this width: the title row as tall
    // as its tallest piece, the value lines, and the detail's lines.
    return std::max(minimumCardHeight, layout()->totalHeightForWidth(width));
}

QSize CenterMetricCard::sizeHint() const
{
    return { 200, heightForWidth(200) };
}

QSize CenterMetricCard::minimumSizeHint() const
{
    return { 120, minimumCardHeight };
}
