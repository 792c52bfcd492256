#pragma once

#include "views/insight/AIInsightViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class FlowRowLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class AIQuotaMeterView;
class InsightTile;

// The AI insight window's page: a header naming the subject with its live
// values, the explanation in its current state, and the compact allowance
// meter. Asks for its explanation the first time it is shown.
class AIInsightWindowView : public QWidget {
    Q_OBJECT
public:
    AIInsightWindowView(SystemMonitor& monitor, const SelectedInsight& insight,
                        AIInsightViewModel::Dependencies dependencies = {}, QWidget* parent = nullptr);

    AIInsightViewModel& model() { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildHeader();
    void refreshBadges();
    void rebuildContent();
    void refreshAllowance();
    QWidget* loadingRow();
    QWidget* identityPanel(const AIDiagnosis& diagnosis);
    QWidget* resultLayout(const AIDiagnosis& diagnosis);
    QWidget* noticeLayout(const QString& message);
    QWidget* errorLayout(const QString& message);
    // What the content shows in place of an answer, as readers get it;
    // empty while it shows one.
    QString spokenMessage() const;

    AIInsightViewModel* m_model;
    bool m_started = false;
    bool m_refreshQueued = false;
    QScrollArea* m_scroll = nullptr;
    InsightTile* m_tile = nullptr;
    QLabel* m_title = nullptr;
    FlowRowLayout* m_badgeRow = nullptr;
    QWidget* m_badges = nullptr;
    QPushButton* m_manageButton = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<QWidget> m_content;
    AIQuotaMeterView* m_meter = nullptr;
    QPointer<QPushButton> m_diagnoseButton;
    QPointer<QLabel> m_usedUpNote;
};
