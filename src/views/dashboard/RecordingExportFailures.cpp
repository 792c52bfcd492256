/*
 * Holds the last failed export message until a dashboard takes it, else posts it as a desktop
 * notification.
 */
#include "views/dashboard/RecordingExportFailures.h"

#include "alerts/NotificationManager.h"

#include <utility>

RecordingExportFailures::RecordingExportFailures(NotificationManager* notifications, QObject* parent)
    : QObject(parent), m_notifications(notifications)
{
}

RecordingExportFailures& RecordingExportFailures::shared()
{
    static RecordingExportFailures failures;
    return failures;
}

void RecordingExportFailures::report(const QString& message)
{
    m_unshown = message;
    emit reported();
    // A slot that called take() during the emit has already emptied m_unshown, so nothing more is
    // said here.
    if (!m_unshown)
        return;
    // No dashboard on screen took it: the desktop says it now.
    (m_notifications ? *m_notifications : NotificationManager::shared()).notifySessionExportFailed(message);
}

std::optional<QString> RecordingExportFailures::take()
{
    return std::exchange(m_unshown, std::nullopt);
}
