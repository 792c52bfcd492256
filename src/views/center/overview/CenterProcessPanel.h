#pragma once

#include "views/center/CenterPanel.h"
#include "views/center/overview/CenterCardsPresenter.h"

#include <QList>

class CenterLinkButton;
class CenterProcessRow;
class QVBoxLayout;
class TintedLabel;

// One top process panel: the title with its symbol in the panel's colour,
// the leaders as rows (or "Waiting for process samples…" while there are
// none), a divider and "Open all processes".
//
// A row stands for its process (IdentifiedRows): it moves with it as the
// leaders change places, so the keyboard stays with the process it is on;
// the keyboard's row whose process has left the leaders keeps its place and
// takes the process now there, and readers hear it. Tab and readers go
// through the rows in rank order. Rows are only created when more leaders
// are shown than ever before, and nothing is touched when the rows are the
// ones already shown.
class CenterProcessPanel : public CenterPanel {
    Q_OBJECT
public:
    CenterProcessPanel(const QString& title, const QString& symbol, const ViewColor& color,
                       QWidget* parent = nullptr);

    void setRows(const QList<CenterCardsPresenter::ProcessRow>& rows);
    const QList<CenterCardsPresenter::ProcessRow>& rows() const { return m_shown; }
    // The row widgets shown now, top to bottom.
    QList<CenterProcessRow*> visibleRows() const;

Q_SIGNALS:
    void processChosen(const QString& name);
    void openAllProcessesRequested();

private:
    CenterProcessRow* makeRow();

    QList<CenterCardsPresenter::ProcessRow> m_shown;
    TintedLabel* m_waiting;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    // Every row widget in rank order, the shown ones first.
    QList<CenterProcessRow*> m_rows;
    CenterLinkButton* m_openAll;
};
