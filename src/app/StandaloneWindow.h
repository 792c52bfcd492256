#pragma once

#include <QPointer>
#include <QWidget>

class QAction;

// A secondary window: a titled top-level window around one root view. It
// announces willClose() when it is about to close; closing only hides it, its
// manager lets it go.
class StandaloneWindow final : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        // Titled and closable, of a fixed size.
        fixed,
        // Titled, closable, can be minimised and resized.
        resizable,
    };

    StandaloneWindow(const QString& title, QSize contentSize, Style style);

    // Replaces the root view (the old one is deleted).
    void setRootView(QWidget* view);
    QWidget* rootView() const { return m_rootView; }

    // Centres the window on the primary screen's usable area.
    void centre();
    // Gives the window the primary screen's usable area, or centres it when
    // there is no screen.
    void fillPrimaryScreen();
    // Shows the window in front, with the keyboard focus.
    void bringForward();

    // Actions every secondary window takes (the application-wide shortcuts).
    static void addApplicationAction(QAction* action);

signals:
    void willClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_rootView;
};
