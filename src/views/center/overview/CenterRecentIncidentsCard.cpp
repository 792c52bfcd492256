/*
 * Builds the recent incidents card and moves it from loading to rows or the empty message once
 * incidents arrive. The constructor makes kIncidentRows hidden rows up front and wires each, like
 * the link, to showIncidentsRequested, so no row names an incident. setIncidents turns the list
 * into rows through CenterCardsPresenter, fills and shows as many widgets as there are rows, hides
 * the dots, and gives m_reading, made with the link, the texts to carry when no row is shown.
 */
#include "views/center/overview/CenterRecentIncidentsCard.h"

#include "views/center/CenterLinkButton.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/center/overview/CenterIncidentRow.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/LoaderDots.h"
#include "views/kit/PageMessage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CenterRecentIncidentsCard::CenterRecentIncidentsCard(QWidget* parent)
    : CenterPanel(parent)
    , m_header(new CenterSectionHeader(QStringLiteral("Recent Incidents")))
    , m_loading(new LoaderDots(NamedColor::Secondary))
    , m_empty(new QWidget)
    , m_list(new QWidget)
    , m_viewAll(new CenterLinkButton(QStringLiteral("View all incidents")))
    , m_reading(new PageMessage(this, m_viewAll))
{
    setObjectName(QStringLiteral("centerIncidents"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_header->setObjectName(QStringLiteral("centerIncidents.header"));
    m_loading->setObjectName(QStringLiteral("centerIncidents.loading"));
    m_empty->setObjectName(QStringLiteral("centerIncidents.empty"));
    m_list->setObjectName(QStringLiteral("centerIncidents.rows"));
    m_viewAll->setObjectName(QStringLiteral("centerIncidents.viewAll"));

    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, NamedColor::Green);
    check->setObjectName(QStringLiteral("centerIncidents.emptySymbol"));
    auto* calm = new TintedLabel(QStringLiteral("Nothing needs your attention."), 12, QFont::Medium);
    calm->setObjectName(QStringLiteral("centerIncidents.emptyText"));
    calm->setWordWrap(true);
    m_emptyText = calm;
    auto* empty = new QHBoxLayout(m_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(10);
    empty->addWidget(check, 0, Qt::AlignVCenter);
    empty->addWidget(calm, 1, Qt::AlignVCenter);
    m_empty->setMinimumHeight(76);

    auto* rows = new QVBoxLayout(m_list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // The widgets are made once; setIncidents only fills and shows them, and rows past their
    // number are not shown.
    for (int i = 0; i < CenterCardsPresenter::kIncidentRows; ++i) {
        auto* row = new CenterIncidentRow;
        connect(row, &QAbstractButton::clicked, this, &CenterRecentIncidentsCard::showIncidentsRequested);
        rows->addWidget(row);
        row->hide();
        m_rows.append(row);
    }
    m_list->hide();
    m_empty->hide();
    // Until the incidents come, the card's message is not known.
    m_reading->setLoading(true);

    contentLayout()->setSpacing(12);
    contentLayout()->addWidget(m_header);
    contentLayout()->addWidget(m_loading, 0, Qt::AlignLeft);
    contentLayout()->addWidget(m_empty);
    contentLayout()->addWidget(m_list);
    contentLayout()->addWidget(m_viewAll, 0, Qt::AlignLeft);
    contentLayout()->addStretch(1);

    connect(m_viewAll, &QAbstractButton::clicked, this, &CenterRecentIncidentsCard::showIncidentsRequested);
}

void CenterRecentIncidentsCard::setIncidents(const std::vector<PerformanceIncident>& incidents)
{
    // The count is taken from every incident given, so it can exceed the rows shown.
    m_header->setSubtitle(CenterCardsPresenter::incidentsSubtitle(qsizetype(incidents.size())));
    const QList<CenterCardsPresenter::IncidentRow> rows = CenterCardsPresenter::incidentRows(incidents);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i < rows.size())
            m_rows[i]->setRow(rows[i]);
        m_rows[i]->setVisible(i < rows.size());
    }
    // Nothing shows the dots again, so they are gone from the first list on, empty or not.
    m_loading->hide();
    m_reading->setLoading(false);
    m_empty->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
    // The subtitle was set above, so the texts read here are the current ones. With rows shown,
    // the texts are cleared.
    if (rows.isEmpty())
        m_reading->setTexts({ m_header->subtitle(), m_emptyText->text() });
    else
        m_reading->setTexts({});
}

// isVisibleTo asks relative to the card, so the rows count even while the card itself is hidden.
QList<CenterIncidentRow*> CenterRecentIncidentsCard::visibleRows() const
{
    QList<CenterIncidentRow*> shown;
    for (CenterIncidentRow* row : m_rows) {
        if (row->isVisibleTo(this))
            shown.append(row);
    }
    return shown;
}
