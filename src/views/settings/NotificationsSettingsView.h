#pragma once

#include "views/settings/SettingsPage.h"

#include <QDateTime>
#include <QLocale>
#include <optional>

class AppSettings;
class QAction;
class QMenu;
class QToolButton;

// The Notifications tab: which notifications are delivered and when, which
// incidents are recorded, and the temporary snooze of performance alerts.
class NotificationsSettingsView final : public SettingsPage {
    Q_OBJECT
public:
    explicit NotificationsSettingsView(AppSettings& settings, QWidget* parent = nullptr);

    // The snooze menu's label: "Not snoozed", or "Until " and the end in the
    // locale's short time form while the end lies after `now`.
    static QString performanceSnoozeLabel(const std::optional<QDateTime>& snoozedUntil, const QDateTime& now,
                                          const QLocale& locale = QLocale());

    QToolButton* snoozeButton() const { return m_snoozeButton; }
    QMenu* snoozeMenu() const { return m_snoozeMenu; }

private:
    // Label and menu items from the snooze end, read at the shared clock's now.
    void showSnooze(const std::optional<QDateTime>& snoozedUntil);
    void scheduleReevaluation();

    AppSettings& m_settings;
    QToolButton* m_snoozeButton;
    QMenu* m_snoozeMenu;
    QAction* m_resumeSeparator;
    QAction* m_resumeAction;
    bool m_reevaluationPending = false;
};
