/*
 * Gathers the change signals of the watched objects into one queued call of the refresh. Each
 * objectWillChange runs refreshSoon, which posts one call to the context's thread and sets
 * m_pending, so signals that come before that call runs add nothing. stop clears m_pending, and a
 * call already posted then returns without refreshing.
 */
#include "views/kit/PublicationFollower.h"

#include "common/ObservableObject.h"
#include "views/kit/AccessibleNotices.h"

#include <QObject>

#include <optional>
#include <utility>

PublicationFollower::PublicationFollower(QObject* context, std::function<void()> refresh)
    : m_context(context), m_refresh(std::move(refresh))
{
}

PublicationFollower::~PublicationFollower()
{
    stop();
}

void PublicationFollower::watch(ObservableObject* source)
{
    if (source)
        m_connections.push_back(
            QObject::connect(source, &ObservableObject::objectWillChange, m_context, [this] { refreshSoon(); }));
}

void PublicationFollower::schedule()
{
    m_asked = true;
    refreshSoon();
}

void PublicationFollower::refreshSoon()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (!m_pending)
                return;
            m_pending = false;
            // What follows a publication alone is the view following the
            // sampling; what the view asked for answers a step of the user.
            std::optional<AccessibleNotices::LiveRefresh> following;
            // exchange clears m_asked either way: a refresh no one asked for runs with a
            // LiveRefresh held around it, and one that schedule asked for runs without.
            if (!std::exchange(m_asked, false))
                following.emplace();
            m_refresh();
        },
        Qt::QueuedConnection);
}

void PublicationFollower::stop()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_pending = false;
}
