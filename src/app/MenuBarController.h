#pragma once

#include "app/MenuBarTitleInput.h"
#include "platform/StatusItem.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>

struct MenuBarTitle;

class AppSettings;
class Clock;
class DashboardPopover;

// What the status item does: its title (composed, cached and committed), the
// dashboard popover it toggles, the menu it asks for, and the hover expand
// and collapse of a collapsed title with its fades.
//
// Unforced title refreshes pass the gate refreshTitleIfIdle(), which defers
// them while the popover is shown, the pointer is over the item or a fade
// runs; the deferred refresh is drawn when the popover closes, the pointer
// leaves or the fade ends.
//
// Hover follows the pointer's real position, not only the desktop's enter and
// leave reports: while a menu, a drag or another window holds the pointer,
// the item hears of no leaving. While the pointer rests on the item it is
// looked for once per hold time, and the hover ends from the last look that
// found it there, so a title is never held longer than the hold time without
// a real hover. Main thread only.
class MenuBarController final : public QObject {
    Q_OBJECT
public:
    // What the controller reads of the world besides the settings.
    struct Environment {
        // The live values of one title (monitor, Bluetooth, recording).
        std::function<MenuBarMonitorValues()> values;
        // The pointer in global coordinates; the real pointer when empty.
        std::function<QPointF()> pointerLocation;
        // Whether the bar the item sits in is dark; the desktop's when empty.
        std::function<bool()> barIsDark;
        // The wall clock of the hover hold; the shared clock when null.
        Clock* clock = nullptr;
        // The tool tip's text, built only when the tool tip shows; when
        // empty, each title carries its tool tip text.
        std::function<QString()> toolTip;
    };

    MenuBarController(StatusItem& statusItem, DashboardPopover& popover, AppSettings& settings, Environment environment,
                      QObject* parent = nullptr);
    ~MenuBarController() override;

    // Builds the popover's content each time it opens; a stand-in of the
    // dashboard style's size when not set.
    void setDashboardFactory(std::function<QWidget*()> factory);
    // Called each time the popover opens, before its content is built.
    void setPopoverWillOpen(std::function<void()> hook);

    StatusItem& statusItem() const { return m_statusItem; }
    DashboardPopover& popover() const { return m_popover; }

    // --- Clicks and the popover ---------------------------------------
    void togglePopover(StatusItem::Click click);
    void showDashboardPopover();
    void sizePopoverToContent(QWidget* content);
    // Height of the popover for content that fits in `fitting`, on a screen
    // whose usable area is `visibleHeight` high (none: no screen at all).
    static double popoverHeight(double fitting, std::optional<double> visibleHeight);
    // The usable height for the popover: from below the status item (its
    // bottom edge and the popover's gap) to the bottom of the screen's usable
    // area `area`; the whole area's height without an item.
    static double visibleHeightBelow(const QRectF& item, const QRect& area);
    // Puts an empty stand-in of the current dashboard style's size in, and
    // gives the popover that size.
    void installPlaceholderContent();

    // --- The title ----------------------------------------------------
    // The gate of every unforced refresh.
    void refreshTitleIfIdle();
    // Renders the title. `forceRender` bypasses the render cache;
    // `onlyIfWidthUnchangedWhenAnchored` drops a render that would change the
    // title's width while the popover or the pointer holds the item.
    void updateTitle(bool forceRender, bool onlyIfWidthUnchangedWhenAnchored);
    // The render-cache key of the last committed title.
    const QString& lastRenderedString() const { return m_lastRenderedString; }
    // The input of a title rendered now.
    MenuBarTitleInput currentTitleInput() const;

    // --- Hover --------------------------------------------------------
    void mouseEntered();
    void mouseExited();
    // One step of the hover poll (the poll's timer runs it from the event loop).
    void pollStatusItemHover();
    bool pointerIsOverStatusItem() const;
    // The pointer may have left without the item hearing of it (a menu or a
    // window that held it went away): the hover is checked against where the
    // pointer really is.
    void pointerMayHaveMoved();

    bool isStatusItemHovered() const { return m_isStatusItemHovered; }
    bool isMenuBarExpanded() const { return m_isMenuBarExpanded; }
    bool isMenuBarTransitioning() const { return m_isMenuBarTransitioning; }
    bool isHoverPollRunning() const { return m_statusItemHoverTimer.isActive(); }
    // How often the pointer is looked for while it rests on the item.
    int hoverCheckIntervalMs() const;
    bool isHoverPollResting() const { return m_hoverPollResting; }
    bool isHoverWatched() const { return m_hoverWatch.isActive(); }
    std::optional<QDateTime> statusItemPointerLeftAt() const { return m_statusItemPointerLeftAt; }

signals:
    // A right click: the menu goes at this global position, below the item.
    void menuRequested(const QPoint& position);

private:
    // The title's tool tip, or a refresh of the built-on-demand one.
    void applyToolTip(const MenuBarTitle& title);
    void popoverDidClose();
    void expandMenuBarForHover();
    void collapseMenuBarAfterHover();
    void startStatusItemHoverPoll();
    void stopStatusItemHoverPoll();
    void restHoverPoll();
    void wakeHoverPoll();
    // A hover that does not expand the title (collapsing off, the popover
    // shown, a fade running) is checked once per hold time.
    void watchHover();
    void checkWatchedHover();
    // The shown popover goes where the item now is.
    void followStatusItem();
    void animateMenuBarOpacity(double alpha, double seconds, StatusItem::Timing timing, std::function<void()> completion);
    void renderInsideTransition();
    void finishTransition(bool expanded);
    bool reduceMotion() const;
    QDateTime now() const;

    StatusItem& m_statusItem;
    DashboardPopover& m_popover;
    AppSettings& m_settings;
    Environment m_environment;
    std::function<QWidget*()> m_dashboardFactory;
    std::function<void()> m_popoverWillOpen;

    QString m_lastRenderedString;
    bool m_isStatusItemHovered = false;
    std::optional<QDateTime> m_statusItemPointerLeftAt;
    bool m_isMenuBarExpanded = false;
    QTimer m_statusItemHoverTimer;
    bool m_hoverPollResting = false;
    // The last time the pointer was found over the item while it rested there.
    std::optional<QDateTime> m_pointerSeenOverAt;
    QTimer m_hoverWatch;
    bool m_isMenuBarTransitioning = false;
    bool m_isRenderingMenuBarTransitionState = false;
};
