#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

class QWindow;

// Keeps a window from taking a key that was already down when the window got
// the keyboard for a press of its own. A window that closes on a key press
// never hears the key's release, and a key sent by a program may never be
// released at all: the X server then holds it down and repeats it to
// whichever window has the keyboard next, where Ctrl+W would close every new
// window at once. Such a key counts for the window again once it has gone up
// and down; keys pressed while the window has the keyboard, typed or sent,
// act as ever.
class HeldKeyFilter final : public QObject {
public:
    // The key codes held down now.
    using KeysDown = std::function<QSet<quint32>()>;
    // Where the held keys are read: the X server's keyboard unless a test
    // gives its own (empty: the X server's again).
    static void setKeysDownSource(KeysDown source);

    using QObject::QObject;

    // Watches a top-level window's keyboard; watching it again does nothing more.
    void watch(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys down when the window got the keyboard, not pressed again since,
    // and the time each of them last went up.
    QSet<quint32> m_held;
    QHash<quint32, quint64> m_releasedAt;
};
