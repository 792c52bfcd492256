/*
 * Builds the shared pool once, on first call, parented to the application object so it is
 * destroyed with it.
 */
#include "views/kit/ViewLoadPool.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace ViewLoadPool {

QThreadPool* shared()
{
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool(QCoreApplication::instance());
        created->setMaxThreadCount(2);
        created->setThreadPriority(QThread::LowPriority);
        return created;
    }();
    return pool;
}

} // namespace ViewLoadPool
