#pragma once

#include "history/RecordingSession.h"
#include "views/history/HistoryPanel.h"
#include "views/kit/AccessibleElement.h"

class QLabel;
class QPushButton;
class ShrinkToFitLabel;

// The banner over a session on view: its name, duration and sample count,
// and "Back to Live". A name longer than the banner's room goes on to a
// second line and is cut there; the tool tip and readers have it whole.
// Readers take it for a notice named by what it says first ("Viewing: " and
// the session's name): it appears when a session is chosen, and is read as
// it does, its name with its role, then the line under it.
class SessionBanner final : public HistoryPanel, public AccessibleElement {
    Q_OBJECT
public:
    explicit SessionBanner(QWidget* parent = nullptr);

    void setSession(const RecordingSession& session);
    QString titleText() const;
    QString detailText() const;
    QPushButton* backButton() const { return m_back; }

    // Tells readers of the session on view as if the banner appeared now.
    void announce();

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    // The title whole: a notice without a name is read as its role alone.
    // Readers leave out of what follows the text that the name already says.
    QString accessibleText() const override;
    bool accessibleCombinesChildren() const override { return false; }

signals:
    void backToLive();

private:
    ShrinkToFitLabel* m_title;
    QLabel* m_detail;
    QPushButton* m_back;
};
