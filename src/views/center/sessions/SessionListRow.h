#pragma once

#include "history/RecordingSession.h"

#include <QWidget>

class ProcessNameLabel;
class TintedLabel;

// One row of the sessions list: the session's name (with a red dot while it
// is still being recorded), its start, and its duration with its sample count.
// The name is outside text, shown as a process's name is: on one line, set
// off, cut in the middle when the row is too narrow.
class SessionListRow final : public QWidget {
    Q_OBJECT
public:
    explicit SessionListRow(const RecordingSession& session, QWidget* parent = nullptr);

    const RecordingSession& session() const { return m_session; }
    // Null once the session has ended.
    QWidget* recordingDot() const { return m_dot; }
    QString nameText() const;
    QString startText() const;
    QString detailText() const;

private:
    RecordingSession m_session;
    ProcessNameLabel* m_name;
    TintedLabel* m_start;
    TintedLabel* m_detail;
    QWidget* m_dot = nullptr;
};
