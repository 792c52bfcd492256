#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (what a session manager sends at log-out), SIGINT (Ctrl+C
// in a terminal) and SIGHUP (its terminal closed) into a signal on the event
// loop, so the program ends the way its own quit does instead of being killed
// where it stands, in the middle of a save perhaps. The handler only writes
// one byte into a pipe; the loop reads it and emits requested(). A signal
// that was ignored when the program started (SIGHUP under nohup) is left so.
//
// One instance at a time: it installs the handlers when made and restores
// the earlier ones when destroyed.
class TerminationSignalNotifier final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignalNotifier(QObject* parent = nullptr);
    ~TerminationSignalNotifier() override;

    TerminationSignalNotifier(const TerminationSignalNotifier&) = delete;
    TerminationSignalNotifier& operator=(const TerminationSignalNotifier&) = delete;

    // False when the pipe or the handlers could not be set up (the signals
    // then keep their default action).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // The signal's number: SIGTERM, SIGINT or SIGHUP.
    void requested(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};
