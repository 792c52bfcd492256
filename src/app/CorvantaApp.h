#pragma once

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
    QAction* settingsCommand() const { return m_settingsCommand; }

    // The process's entry: builds the application, launches, runs the loop.
    static int main(int argc, char* argv[]);

private:
    std::unique_ptr<AppDelegate> m_delegate;
    QAction* m_settingsCommand = nullptr;
};
