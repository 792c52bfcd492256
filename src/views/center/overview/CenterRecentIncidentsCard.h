#pragma once

#include "incidents/PerformanceIncident.h"
#include "views/center/CenterPanel.h"

#include <QList>
#include <vector>

class CenterIncidentRow;
class CenterLinkButton;
class CenterSectionHeader;
class LoaderDots;
class PageMessage;
class TintedLabel;

// The overview's recent incidents card: "Recent Incidents" over the count of
// the list, then the three newest incidents as rows (or, with none, a green
// check and "Nothing needs your attention.") and "View all incidents".
// A row and the link both ask for the incidents section; no incident is
// preselected. Shows the list it was last given; it loads nothing itself.
// Until it is given one, it shows the loading dots and no count: an empty
// card would claim that the store holds nothing. With none, "View all
// incidents" (the card's one keyboard stop then) says what the card shows in
// place of the rows, and readers are told it as it comes.
class CenterRecentIncidentsCard : public CenterPanel {
    Q_OBJECT
public:
    explicit CenterRecentIncidentsCard(QWidget* parent = nullptr);

    // The stored incidents that are not dismissed, newest first.
    void setIncidents(const std::vector<PerformanceIncident>& incidents);

    // The row widgets shown now, top to bottom.
    QList<CenterIncidentRow*> visibleRows() const;

Q_SIGNALS:
    void showIncidentsRequested();

private:
    CenterSectionHeader* m_header;
    LoaderDots* m_loading;
    QWidget* m_empty;
    TintedLabel* m_emptyText;
    QWidget* m_list;
    QList<CenterIncidentRow*> m_rows;
    CenterLinkButton* m_viewAll;
    PageMessage* m_reading;
};
