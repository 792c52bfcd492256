#pragma once

#include "history/RecordingSession.h"
#include "views/history/HistoryPanel.h"
#include "views/kit/AccessibleElement.h"

class QToolButton;

// The row of one recorded session: its name and start, its duration and
// sample count, and the export button once it has ended (a red dot while it
// is still being recorded). Clicking the row chooses the session; clicking
// the export button exports it and nothing else. Readers hear it as a
// button named by all it shows; the export button is a control of its own.
class SessionRow final : public HistoryPanel, public AccessibleElement {
    Q_OBJECT
public:
    explicit SessionRow(const RecordingSession& session, QWidget* parent = nullptr);

    const RecordingSession& session() const { return m_session; }
    // Null while the session is being recorded.
    QToolButton* exportButton() const { return m_export; }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    bool accessibleCombinesChildren() const override { return false; }

signals:
    void chosen(const RecordingSession& session);
    void exportRequested(const RecordingSession& session);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingSession m_session;
    QToolButton* m_export = nullptr;
    bool m_pressed = false;
};
