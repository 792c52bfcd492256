#pragma once

#include <QObject>

#include <set>

// Whether the application shows up as a regular application (a desktop
// entry in the task switcher) or as a menu-bar-only accessory.
enum class ActivationPolicy {
    regular,
    accessory,
};

// Keeps count of the open secondary windows: while at least one is open the
// application is a regular application, once the last one closes it is an
// accessory again. Linux has no such policy, so the policy is only recorded.
// Main thread only: any other thread stops the program.
class StandaloneWindowActivationCoordinator {
public:
    static StandaloneWindowActivationCoordinator& shared();

    StandaloneWindowActivationCoordinator() = default;

    // Stops the program unless called on the main thread.
    static void requireMainThread();

    void opened(const QObject* window);
    void closed(const QObject* window);

    ActivationPolicy activationPolicy() const { return m_policy; }
    const std::set<const QObject*>& openWindowIDs() const { return m_openWindowIDs; }

private:
    std::set<const QObject*> m_openWindowIDs;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
};
