#pragma once

#include "platform/linux/SingleInstance.h"

#include <QObject>

#include <memory>

class AppDelegate;
class QAction;

// The application itself: the delegate that runs everything, and one
// command, "Settings…" (Ctrl+,), which opens the settings on the general tab.
// No window is declared here; the window managers make every window.
class CorvantaApp final : public QObject {
    Q_OBJECT
public:
    CorvantaApp();
    ~CorvantaApp() override;

    // Makes the delegate and lets it finish launching.
    void launch(const QStringList& arguments);

    AppDelegate& delegate() const { return *m_delegate; }
    // Null before launch().
    QAction* settingsCommand() const { return m_settingsCommand; }

    // Adds "Settings…" (Ctrl+,) for a launched delegate: it answers in the
    // popover and in every secondary window, and opens the settings as the
    // menu's "Preferences..." does, which answers the keys instead while the
    // menu is open.
    static QAction* addSettingsCommand(AppDelegate& delegate, QObject* parent);

    // What a later start of the program asked for: the popover, as a click
    // on the status item that finds it closed, or the Center.
    static void handleLaterStart(AppDelegate& delegate, InstanceRequest request);

    // The process's entry: chooses the platform, builds the application,
    // hands the request to an already running program or else launches and
    // runs the loop.
    static int main(int argc, char* argv[]);

private:
    std::unique_ptr<AppDelegate> m_delegate;
    QAction* m_settingsCommand = nullptr;
};
