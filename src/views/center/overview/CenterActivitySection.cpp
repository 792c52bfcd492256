#include "views/center/overview/CenterActivitySection.h"

#include "monitoring/SystemMonitor.h"
#include "views/center/CenterChartCard.h"
#include "views/center/CenterSectionHeader.h"
#include "views/center/overview/CenterCardsPresenter.h"
#include "views/kit/SparklineView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* cards = new QHBoxLayout;
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(14);
    cards->addWidget(m_cpuCard, 1);
    cards->addWidget(m_networkCard, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_header);
    layout->addLayout(cards);
}

void CenterActivitySection::refresh(const SystemMonitor& monitor)
{
    const QList<double>& cpu = monitor.cpuHistory;
    m_cpuChart->setData(cpu);
    m_cpuCard->setTrailing(monitor.formattedCPU());
    const QList<SystemMonitor::NetworkSample>& network = monitor.networkHistory;
    m_networkChart->setData(network, CenterCardsPresenter::networkScale(network));
    m_networkCard->setTrailing(
        CenterCardsPresenter::networkTrailing(monitor.formattedUpload(), monitor.formattedDownload()));
}
