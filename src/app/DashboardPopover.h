#pragma once

#include "app/HeldKeyFilter.h"
#include "settings/AppTheme.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class PopoverDesktop;
class QScrollArea;
class QScrollBar;

// The popover under the status item: a frameless window anchored below the
// item that holds one content view. It closes on a press anywhere outside it,
// in this program or on the desktop (presses on the anchor are left to the
// status item, which toggles it), when the focus goes to another program, on
// Escape, when the window manager takes it out of view (withdrawn, minimised,
// or the user turned to another desktop), or through performClose();
// PopoverDismissal holds the rule.
//
// The content always gets at least the height it needs at the popover's
// width: a popover lower than that scrolls it, never squeezes it.
class DashboardPopover final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPopover(QWidget* parent = nullptr);
    ~DashboardPopover() override;

    bool isShown() const { return isVisible(); }

    // Replaces the content; the previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return m_contentSize; }

    // The height `content` needs at `width`: its height for that width, else
    // its size hint; never less than its minimum.
    static int fittingHeight(const QWidget* content, int width);
    // How far the content is scrolled, and how far it can be.
    QScrollBar* verticalScrollBar() const;

    // Shows the popover below the anchor (global coordinates), kept on the
    // anchor's screen, or moves the shown popover there. A new showing is a
    // normal window on the desktop the user is on.
    void showRelativeTo(const QRectF& anchor);
    // Raises the shown popover and gives it the keyboard, as the user's request.
    void bringForward();
    // Closes the popover when it is shown; didClose() follows.
    void performClose();

    // The desktop's side: presses elsewhere on the display and the window
    // manager's doings, watched while the popover is shown; staying out of
    // taskbars, on the user's desktop. Without it only this program's own
    // presses and focus changes close the popover.
    void setDesktop(std::unique_ptr<PopoverDesktop> desktop);
    PopoverDesktop* desktop() const { return m_desktop.get(); }

    // The appearance of the popover and its content.
    void setTheme(AppTheme theme);

    // Where the popover goes for an anchor on a screen (global coordinates).
    static QRect placement(const QRectF& anchor, const QSizeF& size, const QRect& screenArea);

signals:
    void didClose();
    // The popover came on the screen or left it, however it was shown or hidden.
    void shownChanged(bool shown);
    // The content asked for a new layout (sections came or went, it was
    // built again): the height it needs may have changed.
    void contentLayoutChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void takeKeyboardBackSoon();
    bool ownsWidget(const QWidget* widget) const;
    // A press of this program's, or one the desktop reported elsewhere.
    void pressedAt(const QPointF& global, const QWidget* widget);
    void desktopPressed(QPoint global, bool onProgramWindow);
    // Gives the content the viewport's width and at least its fitting height.
    void layoutContent();
    void placeScrollBar();
    void scheduleContentLayoutCheck();

    QScrollArea* m_scroll = nullptr;
    // Drawn over the content's right edge, so the content keeps the whole width.
    QScrollBar* m_scrollBar = nullptr;
    bool m_layoutCheckPending = false;
    bool m_closing = false;
    std::unique_ptr<PopoverDesktop> m_desktop;
    QPointer<QWidget> m_content;
    QSizeF m_contentSize;
    QRectF m_anchor;
    // Watches on the window of this program that has the keyboard, when it
    // is not the popover: its closing gives the keyboard back to the popover.
    QMetaObject::Connection m_keyboardWindowHidden;
    QMetaObject::Connection m_keyboardWindowGone;
    // A key held down before the popover got the keyboard does not act in it.
    HeldKeyFilter m_heldKeys;
};
