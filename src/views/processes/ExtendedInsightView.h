#pragma once

#include "views/processes/ProcessInsightViewModel.h"
#include "views/processes/ProcessInsightPresenter.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class AdaptiveGridLayout;
class QLabel;
class FlowRowLayout;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class InsightTile;
class PageMessage;

// The insight page of one process in the processes window: initials tile,
// name and live badges, the "AI Insight" card and the machine's System
// Information. Empty while the process is not listed. Its owner query and
// explanation start the first time it is shown.
class ExtendedInsightView : public QWidget {
    Q_OBJECT
public:
    ExtendedInsightView(SystemMonitor& monitor, std::int64_t processID, const SelectedInsight& insight,
                        ProcessInsightViewModel::Dependencies dependencies = {}, QWidget* parent = nullptr);

    ProcessInsightViewModel& model() { return *m_model; }
    // The machine facts the System Information grid reads (tests give their own).
    void setMachineFacts(std::function<ProcessInsightPresenter::MachineFacts()> facts);

    // Reads the monitor again: header, badges and grid in place.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCard();
    void refreshBadges(const ProcessDetail& process);
    void refreshGrid();
    // Gives readers what the card shows in place of an explanation.
    void updateReading();
    static QString analyzingText() { return QStringLiteral("Analyzing process behavior..."); }
    static QString fetchFailedText() { return QStringLiteral("Couldn't fetch explanation."); }

    ProcessInsightViewModel* m_model;
    std::function<ProcessInsightPresenter::MachineFacts()> m_facts;
    bool m_refreshQueued = false;
    QStackedLayout* m_stack = nullptr;
    QScrollArea* m_scroll = nullptr;
    InsightTile* m_tile = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_badges = nullptr;
    FlowRowLayout* m_badgeRow = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QPointer<QWidget> m_cardContent;
    QWidget* m_grid = nullptr;
    AdaptiveGridLayout* m_gridLayout = nullptr;
    QList<ProcessInsightPresenter::InfoCell> m_cells;
    PageMessage* m_reading = nullptr;
};
