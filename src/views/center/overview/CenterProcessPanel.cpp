/*
 * Builds one top process panel and keeps its row widgets matched to the processes they show. The
 * constructor stacks the title line, the waiting text, the hidden list, a divider and the link.
 * setRows hands each widget back to its process by pid through IdentifiedRows, reuses spare
 * widgets, and calls makeRow only when none is left. m_rows holds every widget ever made, in the
 * layout's order: the first m_shown.size() are visible, the rest are hidden spares. A row's click
 * becomes processChosen with its current name, and the link's click becomes
 * openAllProcessesRequested.
 */
#include "views/center/overview/CenterProcessPanel.h"

#include "views/center/CenterLinkButton.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/incidents/TintedLabel.h"
#include "views/kit/IdentifiedRows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CenterProcessPanel::CenterProcessPanel(const QString& title, const QString& symbol, const ViewColor& color,
                                       QWidget* parent)
    : CenterPanel(parent)
    , m_waiting(new TintedLabel(QStringLiteral("Waiting for process samples\u2026"), 11, QFont::Normal,
                                NamedColor::Secondary))
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
    , m_openAll(new CenterLinkButton(QStringLiteral("Open all processes")))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* icon = new SymbolView(symbol, 12, color);
    icon->setObjectName(QStringLiteral("centerProcesses.panelSymbol"));
    auto* heading = new TintedLabel(title, 12, QFont::DemiBold, color);
    heading->setObjectName(QStringLiteral("centerProcesses.panelTitle"));
    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(6);
    titleLine->addWidget(icon, 0, Qt::AlignVCenter);
    titleLine->addWidget(heading, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);

    m_waiting->setObjectName(QStringLiteral("centerProcesses.waiting"));
    m_waiting->setAlignment(Qt::AlignCenter);
    m_waiting->setWordWrap(true);
    m_waiting->setMinimumHeight(100);
    m_list->setObjectName(QStringLiteral("centerProcesses.rows"));
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(10);
    // Until the first non-empty list, the waiting text stands alone; setRows swaps the two.
    m_list->hide();
    m_openAll->setObjectName(QStringLiteral("centerProcesses.openAll"));
    auto* divider = new SeparatorLine;
    divider->setObjectName(QStringLiteral("centerProcesses.divider"));

    contentLayout()->setSpacing(10);
    contentLayout()->addLayout(titleLine);
    contentLayout()->addWidget(m_waiting);
    contentLayout()->addWidget(m_list);
    contentLayout()->addWidget(divider);
    contentLayout()->addWidget(m_openAll, 0, Qt::AlignLeft);
    contentLayout()->addStretch(1);

    connect(m_openAll, &QAbstractButton::clicked, this, &CenterProcessPanel::openAllProcessesRequested);
}

void CenterProcessPanel::setRows(const QList<CenterCardsPresenter::ProcessRow>& rows)
{
    // An equal list returns before any widget is moved, renamed or refocused.
    if (rows == m_shown)
        return;

    // Each row widget keeps its process while that is listed, wherever it
    // ranks now.
    const QList<CenterProcessRow*> shown = m_rows.mid(0, m_shown.size());
    // shownIds lines up index for index with shown, so the indices place returns point into shown.
    QList<qint64> shownIds;
    for (const CenterProcessRow* row : shown)
        shownIds.append(row->row().pid);
    QList<qint64> ids;
    for (const CenterCardsPresenter::ProcessRow& row : rows)
        ids.append(row.pid);
    // The index in shown of the row with the keyboard focus, negative when none has it, as the
    // checks below read it.
    const int keyboard = IdentifiedRows::keyboardsWidget(QList<QWidget*>(shown.cbegin(), shown.cend()));
    const IdentifiedRows::Placement placed = IdentifiedRows::place(shownIds, keyboard, ids);
    // Spares are the widgets whose process has left, then the hidden widgets past the shown ones,
    // taken from the front.
    QList<CenterProcessRow*> spare;
    for (const int unused : placed.unused)
        spare.append(shown[unused]);
    spare.append(m_rows.mid(m_shown.size()));
    QList<CenterProcessRow*> ordered;
    // For example, if place gives widgetOfRow {1, -1} and unused {0, 2}, ordered becomes shown[1]
    // then shown[0], and shown[2] stays spare.
    for (const int widget : placed.widgetOfRow) {
        if (widget >= 0)
            ordered.append(shown[widget]);
        else if (!spare.isEmpty())
            ordered.append(spare.takeFirst());
        else
            ordered.append(makeRow());
    }
    // Keeping the spares at the end preserves the rule that the shown widgets come first.
    m_rows = ordered + spare;
    m_shown = rows;

    IdentifiedRows::order(m_listLayout, QList<QWidget*>(m_rows.cbegin(), m_rows.cend()));
    if (keyboard >= 0 && placed.widgetOfRow.indexOf(keyboard) != keyboard)
        IdentifiedRows::keepShown(shown[keyboard]);
    // Tab goes from rank to rank, then to the link under them.
    for (qsizetype i = 1; i < m_rows.size(); ++i)
        QWidget::setTabOrder(m_rows[i - 1], m_rows[i]);
    // Reached only when rows differs from m_shown, which starts empty, so some non-empty list has
    // made at least one widget and last() has one to return.
    QWidget::setTabOrder(m_rows.last(), m_openAll);
    // Hidden widgets keep their last data; only the ranks in rows are rewritten.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i < rows.size())
            m_rows[i]->setRow(rows[i]);
        m_rows[i]->setVisible(i < rows.size());
    }
    m_waiting->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
    // The focused widget now shows another process; it is found at the rank it was placed at.
    if (placed.keyboardsRowReplaced)
        IdentifiedRows::tellReplaced(m_rows[placed.widgetOfRow.indexOf(keyboard)]);
}

// The row is appended at the end of the layout; IdentifiedRows::order moves it to its rank.
CenterProcessRow* CenterProcessPanel::makeRow()
{
    auto* row = new CenterProcessRow;
    // The process the row shows when it is pressed.
    connect(row, &QAbstractButton::clicked, this, [this, row] { Q_EMIT processChosen(row->row().name); });
    m_listLayout->addWidget(row);
    return row;
}

// The shown widgets come first in m_rows, so the first m_shown.size() entries are the visible
// ones.
QList<CenterProcessRow*> CenterProcessPanel::visibleRows() const
{
    return m_rows.mid(0, m_shown.size());
}
