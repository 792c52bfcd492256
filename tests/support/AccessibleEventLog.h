#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace testsupport {

// A screen reader listening: while a log lives, the program behaves as with
// one connected, and each notice the program itself sends it is kept with
// what it was about, read as it was sent. (Qt's own notices are not seen:
// Qt sends them only while its accessibility is active, which the offscreen
// platform never makes it.) One log at a time.
//
//     AccessibleEventLog log;
//     ... act ...
//     EXPECT_EQ(log.lastFocus()->name, "15 minutes");
// The announcements shown in `window`, oldest first, as readers find them:
// the names of the notifications shown, each in a status bar. (Qt tells
// readers of a notification that shows only while its accessibility is
// active.)
QStringList shownAnnouncements(QWidget* window);

// What a reader says of `widget` as the keyboard arrives on it, less its
// role: its accessible name, then its description.
QString heardOnArrival(QWidget* widget);

// Lets the time pass in which readers still present what just happened (a
// window that became active, the keyboard's arrival): a message that comes
// after it is no longer read with that. At least `ms`, however busy the
// machine.
void letReadersPresent(int ms);

class AccessibleEventLog {
public:
    struct Event {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QPointer<QObject> object; // of the event; a child item is told by `child`
        int child = -1;
        // Of the element the event is about (the child item when there is one).
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
    };

    AccessibleEventLog();
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    const std::vector<Event>& events() const { return m_events; }
    std::vector<Event> ofType(QAccessible::Event type) const;
    // The last focus notice: where a reader's focus ends.
    std::optional<Event> lastFocus() const;
    void clear() { m_events.clear(); }

private:
    void record(QAccessibleEvent& event);

    std::vector<Event> m_events;
};

} // namespace testsupport
