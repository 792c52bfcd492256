#include "views/kit/PublicationFollower.h"

#include "common/ObservableObject.h"

#include <QObject>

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
            QObject::connect(source, &ObservableObject::objectWillChange, m_context, [this] { schedule(); }));
}

void PublicationFollower::schedule()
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
