/*
 * Builds the live activity section: a header over a CPU chart card and a network chart card,
 * placed in an adaptive card row. Each chart is created first and handed to the card that frames
 * it. The section keeps direct pointers to both, so refresh can push new histories and readings
 * into the existing widgets.
 */
#include "views/center/overview/CenterActivitySection.h"

#include "monitoring/SystemMonitor.h"
#include "views/center/CenterChartCard.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/kit/AdaptiveGridLayout.h"
#include "views/kit/SparklineView.h"

#include <QVBoxLayout>

// Members are initialised in declaration order: header, both charts, then both cards. This order
// is what makes m_cpuChart and m_networkChart valid when the cards are constructed with them, so
// reordering those declarations would hand the cards unset pointers.
CenterActivitySection::CenterActivitySection(QWidget* parent)
    : QWidget(parent)
    , m_header(new CenterSectionHeader(QStringLiteral("Live Activity"),
                                       QStringLiteral("The latest 60 samples from the existing menu-bar monitor")))
    , m_cpuChart(new SparklineView(NamedColor::Blue, 100))
    , m_networkChart(new NetworkSparklineView)
    , m_cpuCard(new CenterChartCard(QStringLiteral("CPU"), NamedColor::Blue, m_cpuChart))
    , m_networkCard(new CenterChartCard(QStringLiteral("Network"), NamedColor::Cyan, m_networkChart))
{
    setObjectName(QStringLiteral("centerActivity"));
    m_header->setObjectName(QStringLiteral("centerActivity.header"));
    m_cpuCard->setObjectName(QStringLiteral("centerActivity.cpu"));
    m_networkCard->setObjectName(QStringLiteral("centerActivity.network"));
    // Each value keeps the room of its widest usual reading beside its title.
    m_cpuCard->setTrailingRoom(QStringLiteral("100%"));
    // The reserved text is built with networkTrailing itself, so the arrows and spacing match the
    // live text and only the two speeds differ.
    m_networkCard->setTrailingRoom(
        CenterCardsPresenter::networkTrailing(QStringLiteral("99.9 MB/s"), QStringLiteral("99.9 MB/s")));
    // As tall as its cards take, in one row or two.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Side by side, or one above the other on a narrow pane.
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("centerActivity.cards"));
    // Both cards share the overview's column minimum and spacing, so this row switches between
    // side by side and stacked at the same pane width as the other card rows.
    AdaptiveGridLayout::cardRow(cards, { m_cpuCard, m_networkCard }, CenterCardsPresenter::kCardColumnMinimum,
                                CenterCardsPresenter::kCardSpacing);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addWidget(cards);
}

void CenterActivitySection::refresh(const SystemMonitor& monitor)
{
    const QList<double>& cpu = monitor.cpuHistory;
    m_cpuChart->setData(cpu);
    m_cpuCard->setTrailing(monitor.formattedCPU());
    const QList<SystemMonitor::NetworkSample>& network = monitor.networkHistory;
    // The scale is recomputed from the whole history on each refresh. For example, samples peaking
    // at 500 up and 2000 down give a scale of 2000, and an idle history gives 1.
    m_networkChart->setData(network, CenterCardsPresenter::networkScale(network));
    m_networkCard->setTrailing(
        CenterCardsPresenter::networkTrailing(monitor.formattedUpload(), monitor.formattedDownload()));
}
