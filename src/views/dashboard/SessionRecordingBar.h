#pragma once

#include "views/dashboard/SessionRecordingModel.h"

#include <QTimer>
#include <QWidget>

class DatabaseManager;
class DashboardPillButton;
class QLineEdit;
class SaveFileDialog;
class ShrinkToFitLabel;
class DashboardSymbol;
class PageMessage;
class RecordingExportFailures;
class SystemMonitor;

// The dashboard's strip that records a named session: a name field and
// Record while idle; the session's name, its clock and Stop & Export while
// recording. Stopping offers the session's CSV through the shared save flow.
// The clock ticks only while the bar is shown and recording, each tick just
// after the session's next whole second, so every second shows once. While
// the store keeps nothing (a full disk), the recording row says so under the
// name, and readers hear it as it comes and with Stop & Export.
//
// A save that failed is said under the row, and told to readers, by the bar
// on screen when the answer comes, or else by the next bar that appears:
// the answer goes to `failures`, which outlives the dashboard.
class SessionRecordingBar final : public QWidget {
    Q_OBJECT
public:
    // `dialog` null: the real file dialog; `failures` null: the application's.
    SessionRecordingBar(DatabaseManager& database, SaveFileDialog* dialog = nullptr,
                        RecordingExportFailures* failures = nullptr, QWidget* parent = nullptr);

    SessionRecordingModel& model() { return m_model; }
    bool isTicking() const { return m_timer.isActive(); }
    // How long after the last tick (or the start) the next one comes, in ms.
    int tickInterval() const { return m_timer.interval(); }
    // The timer's tick: the clock read again and the next tick set.
    void tick();

    void startRecording();
    void stopRecording();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    // Shows, and tells, a failed save no bar has shown yet.
    void showUnshownFailure();

    SessionRecordingModel m_model;
    SaveFileDialog* m_dialog;
    RecordingExportFailures& m_failures;
    QTimer m_timer;

    QWidget* m_idleRow = nullptr;
    QLineEdit* m_nameField = nullptr;
    DashboardPillButton* m_recordButton = nullptr;

    QWidget* m_recordingRow = nullptr;
    QWidget* m_dot = nullptr;
    ShrinkToFitLabel* m_nameLabel = nullptr;
    ShrinkToFitLabel* m_clockLabel = nullptr;
    DashboardPillButton* m_stopButton = nullptr;
    QWidget* m_notKept = nullptr;
    ShrinkToFitLabel* m_notKeptTitle = nullptr;
    ShrinkToFitLabel* m_notKeptReason = nullptr;
    PageMessage* m_notKeptReading = nullptr;

    ShrinkToFitLabel* m_errorLabel = nullptr;
};
