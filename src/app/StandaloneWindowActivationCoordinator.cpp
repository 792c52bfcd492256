/*
 * Tracks which secondary windows are open and records the activation policy: regular as soon as
 * any window opens, accessory again once the set of open windows is empty. Each entry point first
 * checks that it runs on the application's main thread.
 */
#include "app/StandaloneWindowActivationCoordinator.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

void StandaloneWindowActivationCoordinator::requireMainThread()
{
    const auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        std::abort();
}

StandaloneWindowActivationCoordinator& StandaloneWindowActivationCoordinator::shared()
{
    static StandaloneWindowActivationCoordinator coordinator;
    return coordinator;
}

void StandaloneWindowActivationCoordinator::opened(const QObject* window)
{
    requireMainThread();
    // A set, so reporting the same window twice counts it once, and one close then removes it.
    m_openWindowIDs.insert(window);
    m_policy = ActivationPolicy::regular;
}

void StandaloneWindowActivationCoordinator::closed(const QObject* window)
{
    requireMainThread();
    m_openWindowIDs.erase(window);
    if (m_openWindowIDs.empty())
        m_policy = ActivationPolicy::accessory;
}
