#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class StatusItem;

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

    // Centres the window on the visible frame; a window taller than the frame
    // starts at its top.
    void centre();
    // Gives the window the visible frame, or centres it when there is no
    // screen.
    void fillPrimaryScreen();

    // The status item whose strip placed windows keep clear of (not owned;
    // forgotten when it goes).
    static void keepClearOf(StatusItem* item);
    // The visible frame: the primary screen's usable area below the status
    // item; null without a screen.
    static QRect visibleFrame();
    // The part of the usable area `usable` below a status item at `item`
    // (global coordinates): the room the popover gets under it. The whole
    // area when the item is empty or not at the top of that area's screen.
    static QRect visibleFrame(const QRect& usable, const QRectF& item);
    // Shows the window in front, with the keyboard focus.
    void bringForward();

    // Actions every secondary window takes (the application-wide shortcuts).
    static void addApplicationAction(QAction* action);

signals:
    void willClose();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<QWidget> m_rootView;
    // Placed on the visible frame before the window manager framed it.
    bool m_fillsWhenFramed = false;
};
