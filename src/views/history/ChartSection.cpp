/*
 * Builds a titled card around one chart: a header row of a symbol and a wrapping title, both in
 * the section's colour, over a rounded panel that holds the content. title() and icon() read their
 * values back from those header widgets.
 */
#include "views/history/ChartSection.h"

#include "views/history/HistoryPanel.h"
#include "views/history/HistoryStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ChartSection::ChartSection(const QString& title, const QString& icon, const ViewColor& color, QWidget* content,
                           QWidget* parent)
    : QWidget(parent)
    , m_content(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    m_icon = new HistorySymbol(icon, color, 14);
    header->addWidget(m_icon);
    m_title = HistoryStyle::label(title, ViewTheme::font(14, QFont::DemiBold), color);
    m_title->setObjectName(QStringLiteral("chartSection.title"));
    // On a narrow view the title wraps rather than widen the view.
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    // The panel is drawn with a faint fill and stroke and a corner radius of 12.
    auto* card = new HistoryPanel(ViewColor(NamedColor::Primary, 0.03), ViewColor(NamedColor::Primary, 0.08), 12);
    card->setObjectName(QStringLiteral("chartSection.card"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 16, 16, 16);
    // Only the content's height is fixed, to kContentHeight (160), whatever the widget would ask
    // for.
    content->setFixedHeight(kContentHeight);
    cardLayout->addWidget(content);
    layout->addWidget(card);
}

QString ChartSection::title() const
{
    return m_title->text();
}

QString ChartSection::icon() const
{
    return m_icon->name();
}
