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

CenterProcessRow* CenterProcessPanel::takeRow(QList<CenterProcessRow*>& pool, std::int64_t pid)
{
    for (qsizetype i = 0; i < pool.size(); ++i) {
        if (pool[i]->pid() == pid)
            return pool.takeAt(i);
    }
    return nullptr;
}

void CenterProcessPanel::setRows(const QList<CenterCardsPresenter::ProcessRow>& rows)
{
    if (rows == m_shown)
        return;
    m_shown = rows;

    // Rows of processes that stay keep their widget; the others reuse the
    // widgets of processes that left, and only then new ones.
    QList<CenterProcessRow*> pool = m_rows;
    QList<CenterProcessRow*> ordered(rows.size(), nullptr);
    for (qsizetype i = 0; i < rows.size(); ++i)
        ordered[i] = takeRow(pool, rows[i].pid);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (ordered[i])
            continue;
        if (!pool.isEmpty()) {
            ordered[i] = pool.takeFirst();
        } else {
            auto* row = new CenterProcessRow;
            connect(row, &QAbstractButton::clicked, this, [this, row] { Q_EMIT processChosen(row->row().name); });
            ordered[i] = row;
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        ordered[i]->setRow(rows[i]);
    const QList<CenterProcessRow*> all = ordered + pool;
    if (all != m_rows) {
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (m_listLayout->indexOf(all[i]) != i) {
                m_listLayout->removeWidget(all[i]);
                m_listLayout->insertWidget(int(i), all[i]);
            }
        }
        m_rows = all;
        // Tab follows the rows in the order they stand, then the link under
        // them: rows made later, or moved, would otherwise come after it.
        for (qsizetype i = 1; i < m_rows.size(); ++i)
            QWidget::setTabOrder(m_rows[i - 1], m_rows[i]);
        if (!m_rows.isEmpty())
            QWidget::setTabOrder(m_rows.last(), m_openAll);
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setVisible(i < rows.size());
    m_waiting->setVisible(rows.isEmpty());
    m_list->setVisible(!rows.isEmpty());
}

QList<CenterProcessRow*> CenterProcessPanel::visibleRows() const
{
    return m_rows.mid(0, m_shown.size());
}
