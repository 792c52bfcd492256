#pragma once

#include <QObject>
#include <QString>
#include <optional>

class NotificationManager;

// The failed saves of the recording bar's Stop & Export, kept past the
// dashboard that asked for them. The file question stays when the popover
// closes behind it (a click on another window), and the dashboard goes with
// the popover: the answer comes to this object, which the application keeps,
// never to the dashboard.
//
// A failure is shown by the dashboard on screen, which takes it as it comes.
// While none is on screen it waits for the next dashboard that opens, and
// is posted as a desktop notification meanwhile.
//
//     connect(&failures, &RecordingExportFailures::reported, this, [this] {
//         if (isVisible()) show(failures.take());
//     });
class RecordingExportFailures final : public QObject {
    Q_OBJECT
public:
    // `notifications` null: the shared notification manager, once one is needed.
    explicit RecordingExportFailures(NotificationManager* notifications = nullptr, QObject* parent = nullptr);
    // The application's.
    static RecordingExportFailures& shared();

    // A save that failed, in the words the dashboard shows.
    void report(const QString& message);
    // The failure no dashboard has shown yet, for the one that shows it now.
    std::optional<QString> take();

signals:
    // A failure came: the dashboard on screen takes it.
    void reported();

private:
    NotificationManager* m_notifications;
    std::optional<QString> m_unshown;
};
