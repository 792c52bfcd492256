#pragma once

#include <QMetaObject>
#include <functional>
#include <vector>

class ObservableObject;
class QObject;

// Follows observable objects for a view while it is shown and refreshes the
// view once per publication: a publication assigns many values one after
// another, and the view refreshes after the last of them. Keep it as a member
// of the view it refreshes (`context`), so a queued refresh never outlives it.
//
//     PublicationFollower m_follower { this, [this] { refresh(); } };
//     ...
//     m_follower.watch(&m_monitor);   // on show
//     m_follower.stop();              // on hide
class PublicationFollower {
public:
    PublicationFollower(QObject* context, std::function<void()> refresh);
    ~PublicationFollower();
    PublicationFollower(const PublicationFollower&) = delete;
    PublicationFollower& operator=(const PublicationFollower&) = delete;

    // Follows one more source; none is ignored.
    void watch(ObservableObject* source);
    // A refresh once the current burst of changes has been assigned, asked
    // for by the view (a step of the user, not the sampling).
    void schedule();
    // Follows nothing any more and drops a refresh not yet made.
    void stop();
    bool isFollowing() const { return !m_connections.empty(); }

private:
    void refreshSoon();

    QObject* m_context;
    std::function<void()> m_refresh;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_pending = false;
    bool m_asked = false;
};
