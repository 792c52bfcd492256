#pragma once

#include "history/RecordingSession.h"
#include "views/history/HistoryPanel.h"

class QLabel;
class QPushButton;

// The banner over a session on view: its name, duration and sample count,
// and "Back to Live".
class SessionBanner final : public HistoryPanel {
    Q_OBJECT
public:
    explicit SessionBanner(QWidget* parent = nullptr);

    void setSession(const RecordingSession& session);
    QString titleText() const;
    QString detailText() const;
    QPushButton* backButton() const { return m_back; }

signals:
    void backToLive();

private:
    QLabel* m_title;
    QLabel* m_detail;
    QPushButton* m_back;
};
