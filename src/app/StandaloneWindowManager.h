#pragma once

#include "app/StandaloneWindow.h"

#include <QObject>
#include <QPointer>

class AppSettings;
class StandaloneWindowActivationCoordinator;
class UserDefaults;

// What every secondary window's manager shares: it owns at most one window of
// its kind, builds it on demand around a root view, and forgets it when it
// closes, so the next request builds a new window with fresh view state.
class StandaloneWindowManager : public QObject {
    Q_OBJECT
public:
    // The services a manager works with.
    struct Services {
        StandaloneWindowActivationCoordinator& coordinator;
        AppSettings& settings;
        UserDefaults& defaults;

        // The process-wide ones.
        static Services shared();
    };

    // The open window; null while none is open.
    StandaloneWindow* window() const { return m_window; }
    // The will-close observer of the open window; not valid while none is open.
    const QMetaObject::Connection& closeObserver() const { return m_closeObserver; }

signals:
    // After the manager has let its window go.
    void windowClosed();

protected:
    struct WindowSetup {
        QString title;
        QSize contentSize;
        StandaloneWindow::Style style = StandaloneWindow::Style::resizable;
        // Report the window to the activation coordinator when it is built.
        bool reportsWhenBuilt = true;
        // Give the window the theme's appearance when it is built.
        bool themedWhenBuilt = true;
        // Restore and save the window's frame under this name (empty: none).
        QString autosaveName;
    };

    StandaloneWindowManager(WindowSetup setup, Services services, QObject* parent = nullptr);

    // Builds the window around the root view (which it takes) and keeps it.
    StandaloneWindow* buildWindow(QWidget* rootView);

    Services m_services;

private:
    void windowWillClose(StandaloneWindow* closing);

    WindowSetup m_setup;
    QPointer<StandaloneWindow> m_window;
    QMetaObject::Connection m_closeObserver;
};
