#pragma once

#include <QWidget>

class CenterChartCard;
class CenterSectionHeader;
class NetworkSparklineView;
class SparklineView;
class SystemMonitor;

// The overview's live activity: "Live Activity" over the CPU card (the CPU
// history in blue on a 0...100 scale, the current load at the right) and the
// network card (upload and download on the peak of both, the current speeds
// at the right), side by side. refresh() takes the monitor's newest values
// in place; nothing is rebuilt.
class CenterActivitySection : public QWidget {
    Q_OBJECT
public:
    explicit CenterActivitySection(QWidget* parent = nullptr);

    void refresh(const SystemMonitor& monitor);

    CenterChartCard* cpuCard() const { return m_cpuCard; }
    CenterChartCard* networkCard() const { return m_networkCard; }
    SparklineView* cpuChart() const { return m_cpuChart; }
    NetworkSparklineView* networkChart() const { return m_networkChart; }

private:
    CenterSectionHeader* m_header;
    SparklineView* m_cpuChart;
    NetworkSparklineView* m_networkChart;
    CenterChartCard* m_cpuCard;
    CenterChartCard* m_networkCard;
};
