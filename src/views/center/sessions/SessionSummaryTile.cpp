/*
 * Lays out a Center panel with a symbol-and-title row over a large rounded value. All three stay
 * empty until setTile copies a SessionsPresentation::Tile into them, along with the value's
 * colour.
 */
#include "views/center/sessions/SessionSummaryTile.h"

#include "views/incidents/TintedLabel.h"
#include "views/kit/AccessibleElement.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SessionSummaryTile::SessionSummaryTile(QWidget* parent)
    : CenterPanel(parent)
{
    setMinimumHeight(74);
    contentLayout()->setSpacing(8);
    auto* label = new QHBoxLayout;
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(5);
    m_symbol = new SymbolView(QString(), 10, NamedColor::Secondary);
    label->addWidget(m_symbol);
    m_title = new TintedLabel(QString(), 10, QFont::DemiBold, NamedColor::Secondary);
    label->addWidget(m_title, 1);
    contentLayout()->addLayout(label);
    m_value = new TintedLabel(QString(), 19, QFont::Bold, NamedColor::Primary, ViewTheme::FontDesign::rounded);
    m_value->setObjectName(QStringLiteral("sessions.tileValue"));
    contentLayout()->addWidget(m_value);
    // The stretch keeps the label and value at the top when the panel grows taller than its
    // 74-point minimum.
    contentLayout()->addStretch(1);
}

void SessionSummaryTile::setTile(const SessionsPresentation::Tile& tile)
{
    m_tile = tile;
    m_symbol->setSymbol(tile.symbol);
    m_title->setText(tile.title);
    m_value->setText(tile.value);
    m_value->setColor(tile.color);
    // Title and value are joined into one accessible name, for example "Peak CPU, 87%", so the
    // tile reads as a single figure.
    AccessibleElements::setName(this, tile.title + QStringLiteral(", ") + tile.value);
}

QString SessionSummaryTile::valueText() const
{
    return m_value->text();
}
