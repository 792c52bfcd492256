#pragma once

#include "history/DatabaseManager.h"
#include "views/history/HistoryPanel.h"

class QLabel;
class HistoryDot;
class HistorySymbol;

// The card of one trend: the severity dot, the metric and the direction
// arrow; the summary sentence (wrapped, never cut); the "Now" and
// "Baseline" means.
class TrendCard final : public HistoryPanel {
    Q_OBJECT
public:
    explicit TrendCard(const DatabaseManager::TrendResult& trend, QWidget* parent = nullptr);

    const DatabaseManager::TrendResult& trend() const { return m_trend; }

private:
    DatabaseManager::TrendResult m_trend;
};
