#pragma once

#include <QWidget>

class CenterProcessPanel;
class CenterSectionHeader;
class SystemMonitor;

// The overview's top processes: "Top Processes" over two panels side by
// side, the first five leaders by CPU (blue) and by memory (purple) with
// their shares. A row asks for that process by name; "Open all processes"
// in either panel asks for the processes section alone. refresh() takes the
// monitor's newest leaders in place.
class CenterTopProcessesSection : public QWidget {
    Q_OBJECT
public:
    explicit CenterTopProcessesSection(QWidget* parent = nullptr);

    void refresh(const SystemMonitor& monitor);

    CenterProcessPanel* cpuPanel() const { return m_cpu; }
    CenterProcessPanel* memoryPanel() const { return m_memory; }

Q_SIGNALS:
    void processChosen(const QString& name);
    void openAllProcessesRequested();

private:
    CenterSectionHeader* m_header;
    CenterProcessPanel* m_cpu;
    CenterProcessPanel* m_memory;
};
