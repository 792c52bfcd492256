#pragma once

#include "history/HistoryKeeping.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Clock;
class DatabaseManager;

// The state and actions of the popover's recording bar, on the history
// store. The recording belongs to the store: a new model (each opening of
// the popover) picks it up again through appear().
class SessionRecordingModel final : public QObject {
    Q_OBJECT
public:
    // What Stop & Export hands to the save flow.
    struct Export {
        std::int64_t sessionId = 0;
        QString sessionName;
        QString csvText;
    };

    explicit SessionRecordingModel(DatabaseManager& database, QObject* parent = nullptr);

    bool isRecording() const { return m_isRecording; }
    // The field's text while idle; the session's name while recording.
    QString sessionName() const { return m_sessionName; }
    void setSessionName(const QString& name);
    // Seconds since the session started.
    double elapsed() const { return m_elapsed; }
    // "MM:SS", minutes not folded into hours (62:05).
    QString clockText() const;
    // The pulse of the recording dot: 1 + 0.3 × sin(3 × elapsed).
    double pulseScale() const;
    // Why the last action failed, shown in the bar; empty when it did not.
    // A start refused while the store kept no history says so until the
    // store keeps it again.
    QString errorText() const { return m_errorText; }
    void setErrorText(const QString& text);
    // While a session records into a store that keeps nothing: that history
    // is not being kept, then why, as the bar shows them. None otherwise.
    QStringList notKeptTexts() const;

    // Takes the store's state: whether it keeps history; while it records,
    // its name and its clock.
    void appear();
    // Re-reads the clock from the store (once a second while recording).
    void tick();
    // Milliseconds from the last reading of the clock until the clock shows
    // its next second, plus kTickMargin: a tick this far ahead reads exactly
    // the next second, so the clock neither skips nor repeats one.
    int msUntilNextSecond() const;
    static constexpr int kTickMargin = 15;
    // Starts a session named after the trimmed field, or "Session MMM d, HH:mm"
    // when it is blank. False (with errorText) when the store refuses.
    bool startRecording();
    // Stops the store's session; its export when the store had one.
    std::optional<Export> stopRecording();

    // Blanks and tabs at both ends removed; line breaks kept.
    static QString trimmedName(const QString& name);
    static QString defaultName(const QDateTime& now);

signals:
    void changed();

private:
    void setKeeping(const HistoryKeeping& keeping);
    // "Recording could not start. History is not being kept. The disk is full."
    static QString unkeptRefusal(const HistoryKeeping& keeping);

    DatabaseManager& m_database;
    HistoryKeeping m_keeping;
    bool m_isRecording = false;
    QString m_sessionName;
    double m_elapsed = 0;
    QString m_errorText;
    // The error is a start refused while the store kept no history.
    bool m_refusedUnkept = false;
};
