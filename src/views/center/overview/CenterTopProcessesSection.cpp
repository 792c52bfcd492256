/*
 * Holds the top processes header over the CPU and memory panels and relays the panels' signals as
 * the section's own. The constructor places both panels in an adaptive card row and connects each
 * panel's processChosen and openAllProcessesRequested to the section's signals of the same names,
 * so a listener gets only the name and not which panel sent it. refresh rebuilds both panels' rows
 * from a SystemMonitor's CPU and memory leaders.
 */
#include "views/center/overview/CenterTopProcessesSection.h"

#include "monitoring/SystemMonitor.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterProcessPanel.h"
#include "views/kit/AdaptiveGridLayout.h"

#include <QVBoxLayout>

using CenterCardsPresenter::ProcessMetric;

CenterTopProcessesSection::CenterTopProcessesSection(QWidget* parent)
    : QWidget(parent)
    , m_header(new CenterSectionHeader(QStringLiteral("Top Processes"),
                                       QStringLiteral("Current leaders\u2014not proof of causation")))
    , m_cpu(new CenterProcessPanel(QStringLiteral("CPU"), QStringLiteral("cpu"), NamedColor::Blue))
    , m_memory(new CenterProcessPanel(QStringLiteral("Memory"), QStringLiteral("memorychip"), NamedColor::Purple))
{
    setObjectName(QStringLiteral("centerProcesses"));
    m_header->setObjectName(QStringLiteral("centerProcesses.header"));
    m_cpu->setObjectName(QStringLiteral("centerProcesses.cpu"));
    m_memory->setObjectName(QStringLiteral("centerProcesses.memory"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Side by side, or one above the other on a narrow pane.
    auto* panels = new QWidget;
    panels->setObjectName(QStringLiteral("centerProcesses.panels"));
    // The panels use the presenter's column minimum and spacing, so their row folds to one column
    // on a pane narrower than two columns.
    AdaptiveGridLayout::cardRow(panels, { m_cpu, m_memory }, CenterCardsPresenter::kCardColumnMinimum,
                                CenterCardsPresenter::kCardSpacing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addWidget(panels);

    // Both panels feed the same two signals.
    for (CenterProcessPanel* panel : { m_cpu, m_memory }) {
        connect(panel, &CenterProcessPanel::processChosen, this, &CenterTopProcessesSection::processChosen);
        connect(panel, &CenterProcessPanel::openAllProcessesRequested, this,
                &CenterTopProcessesSection::openAllProcessesRequested);
    }
}

void CenterTopProcessesSection::refresh(const SystemMonitor& monitor)
{
    // The rows are rebuilt on every call, but a panel given the list it already shows returns at
    // once, so calling refresh with unchanged leaders moves and repaints nothing.
    m_cpu->setRows(CenterCardsPresenter::processRows(monitor.topCPU, ProcessMetric::cpu));
    m_memory->setRows(CenterCardsPresenter::processRows(monitor.topRAM, ProcessMetric::memory));
}
