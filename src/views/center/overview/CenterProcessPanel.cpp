#include "views/center/overview/CenterProcessPanel.h"

#include "views/center/CenterLinkButton.h"
#include "views/center/overview/CenterProcessRow.h"
#include "views/incidents/TintedLabel.h"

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
    if (rows == m_shown)
        return;
    m_shown = rows;

    while (m_rows.size() < rows.size()) {
        auto* row = new CenterProcessRow;
        connect(row, &QAbstractButton::clicked, this, [this, row] { Q_EMIT processChosen(row->row().name); });
        m_listLayout->addWidget(row);
        // Tab goes from rank to rank, then to the link under them: a row
        // made after the link would otherwise come after it.
        if (!m_rows.isEmpty())
            QWidget::setTabOrder(m_rows.last(), row);
        QWidget::setTabOrder(row, m_openAll);
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i < rows.size())
            m_rows[i]->setRow(rows[i]);
        m_rows[i]->setVisible(i < rows.size());
    }
    m_waiting->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
}

QList<CenterProcessRow*> CenterProcessPanel::visibleRows() const
{
    return m_rows.mid(0, m_shown.size());
}
