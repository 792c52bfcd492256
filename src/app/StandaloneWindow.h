#pragma once

#include "app/HeldKeyFilter.h"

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

    // The smallest size of a resizable window where the screen has room for
    // it; on a smaller screen the window may become as small as the screen.
    void setPreferredMinimumSize(QSize size);

    // Centres the window, decorations included, on the visible frame, shrunk
    // to it where the frame is smaller.
    void centre();
    // Gives the window the visible frame, or centres it when there is no
    // screen.
    void fillPrimaryScreen();
    // Brings the window's frame whole onto the screen it mostly lies on (the
    // visible frame on the primary screen): moved first, then shrunk.
    void keepWhole();
    // Keeps the window whole on that screen and clear of `obstacle` (in
    // global coordinates, a window left open beside it): moved beside it,
    // and shrunk to the room there where the screen has no more. False,
    // and the window kept whole where it is, when no room beside it holds
    // the window's content at its least size.
    bool placeBeside(const QRect& obstacle);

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
    // The decorations the window manager gave a window, as the windows (and
    // their dialogs) read them; a test stands in for a window manager with
    // its own.
    using DecorationsSource = QMargins (*)(const QWindow& window);
    static void setDecorationsSource(DecorationsSource source);
    // Shows the window in front, with the keyboard focus, on the desktop the
    // user is on. The window of this program that had the keyboard then gets
    // it back when this one closes, if it is still shown.
    void bringForward();
    // Whether closing it handed the keyboard back that way.
    bool returnedKeyboard() const { return m_returnedKeyboard; }

    // Actions every secondary window takes (the application-wide shortcuts).
    static void addApplicationAction(QAction* action);

signals:
    void willClose();
    // Placed beside something, the window no longer fits beside it once the
    // window manager has framed it: it is kept whole on the screen, and what
    // it lay beside should give way rather than lie over it.
    void couldNotKeepClear();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Placement { none, centred, filled, fitted, beside };

    // The decorations as far as they are known (none before the window
    // manager framed the window).
    QMargins frameMargins();
    // The area a frame is kept on: the screen it mostly lies on.
    static QRect areaFor(const QRect& frame);
    // Caps the window's size constraints by the room a screen area leaves.
    void capSize(QSize room);
    // Caps the root view's minimum size by the room of the last placement.
    void capRootView();
    void placeFrame(const QRect& frame, const QMargins& margins);
    // Places the window again where the window manager framed it or changed
    // its decorations since its last placement.
    void keepFramed();
    // Hands the keyboard back to the window it came from, before this one
    // goes: the window manager then gives it to no other window on the way.
    void returnKeyboard();

    QPointer<QWidget> m_rootView;
    QPointer<QWindow> m_keyboardCameFrom;
    bool m_returnedKeyboard = false;
    const Style m_style;
    const QSize m_contentSize;
    // None of its own until one is given.
    QSize m_preferredMinimum { 0, 0 };
    // The root view's own minimum size, and the room of the last placement
    // (invalid before the first) that caps it.
    QSize m_rootMinimum;
    QSize m_room;
    Placement m_placement = Placement::none;
    // The decorations the last placement counted with: when the window
    // manager frames the window or changes its decorations, it is placed
    // again so that the whole frame stays on the screen.
    QMargins m_placedMargins;
    // What a window placed beside something keeps clear of.
    QRect m_obstacle;
    // The frame's size in the room beside it: kept whole later, the window
    // does not grow back past it over what it was placed beside.
    QSize m_besideFrame;
    // A key held down before the window got the keyboard (the Ctrl+W that
    // closed the window before it) does not close it or act in it.
    HeldKeyFilter m_heldKeys;
};
