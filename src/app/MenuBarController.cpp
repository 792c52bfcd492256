/*
 * Drives the status item from its clicks, its hover reports and a pointer poll. Clicks toggle the
 * dashboard popover, which is sized to its content and the room under the item, or ask for the
 * menu. Every title change ends in updateTitle(), which composes from settings, live values and
 * the hover and popover state, then drops, reuses or commits the render. Hover uses two timers:
 * m_hoverWatch checks a hover that did not expand the title, and m_statusItemHoverTimer polls
 * while it is expanded. Fades set the state flags first and draw only between their two halves,
 * blocking other renders until finishTransition().
 */
#include "app/MenuBarController.h"

#include "app/AppAppearance.h"
#include "app/DashboardPopover.h"
#include "app/MenuBarTitleComposer.h"
#include "app/MenuBarTitlePainter.h"
#include "common/Clock.h"
#include "settings/AppSettings.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>

namespace {

// The poll's fast interval, and the floor of hoverCheckIntervalMs(): a hold of 0.05 s still gives
// a 100 ms check.
constexpr int kHoverPollMs = 100;
// Slack around the item's rect, so a pointer just on its edge still counts as over it.
constexpr double kPointerMargin = 2;
constexpr double kTitleMargin = 8;

// Fades of the status button.
constexpr double kExpandOut = 0.06;
constexpr double kExpandIn = 0.16;
constexpr double kCollapseOut = 0.05;
constexpr double kCollapseIn = 0.12;

QSizeF placeholderSize(const AppSettings& settings)
{
    const DashboardStyle style = settings.dashboardStyle;
    return QSizeF(DashboardStyles::popoverWidth(style), DashboardStyles::popoverHeight(style));
}

} // namespace

MenuBarController::MenuBarController(StatusItem& statusItem, DashboardPopover& popover, AppSettings& settings,
                                     Environment environment, QObject* parent)
    : QObject(parent)
    , m_statusItem(statusItem)
    , m_popover(popover)
    , m_settings(settings)
    , m_environment(std::move(environment))
{
    // Each empty hook gets the live default; the tool tip source goes to the item only when one is
    // given, and applyToolTip() then refreshes instead of setting text.
    if (!m_environment.values)
        m_environment.values = [] { return MenuBarMonitorValues {}; };
    if (!m_environment.pointerLocation)
        m_environment.pointerLocation = [] { return QPointF(QCursor::pos()); };
    if (!m_environment.barIsDark)
        m_environment.barIsDark = [] { return AppAppearance::desktopIsDark(); };
    if (m_environment.toolTip)
        m_statusItem.setToolTipSource(m_environment.toolTip);

    m_statusItemHoverTimer.setInterval(kHoverPollMs);
    m_statusItemHoverTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_statusItemHoverTimer, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(this, &MenuBarController::pollStatusItemHover, Qt::QueuedConnection);
    });

    // No interval yet: watchHover() sets it from the hold time on each start.
    m_hoverWatch.setTimerType(Qt::PreciseTimer);
    connect(&m_hoverWatch, &QTimer::timeout, this, &MenuBarController::checkWatchedHover);

    connect(&m_statusItem, &StatusItem::clicked, this, &MenuBarController::togglePopover);
    connect(&m_statusItem, &StatusItem::screenRectChanged, this, &MenuBarController::followStatusItem);
    connect(&m_statusItem, &StatusItem::hoverEntered, this, &MenuBarController::mouseEntered);
    connect(&m_statusItem, &StatusItem::hoverExited, this, &MenuBarController::mouseExited);
    connect(&m_popover, &DashboardPopover::didClose, this, &MenuBarController::popoverDidClose);
    // The item's tool tip would lie over the open dashboard.
    m_statusItem.setToolTipSuppressed(m_popover.isShown());
    connect(&m_popover, &DashboardPopover::shownChanged, &m_statusItem, &StatusItem::setToolTipSuppressed);
    // A shown dashboard that changes its sections or its style gets the
    // popover fitted to it again.
    connect(&m_popover, &DashboardPopover::contentLayoutChanged, this, [this] {
        // A hidden popover is left alone; showDashboardPopover() sizes it again on its next open.
        if (m_popover.isShown() && m_popover.content())
            sizePopoverToContent(m_popover.content());
    });
}

MenuBarController::~MenuBarController() = default;

void MenuBarController::setDashboardFactory(std::function<QWidget*()> factory)
{
    m_dashboardFactory = std::move(factory);
}

void MenuBarController::setPopoverWillOpen(std::function<void()> hook)
{
    m_popoverWillOpen = std::move(hook);
}

QDateTime MenuBarController::now() const
{
    return (m_environment.clock ? *m_environment.clock : Clock::shared()).now();
}

// --- Clicks and the popover -------------------------------------------------

void MenuBarController::togglePopover(StatusItem::Click click)
{
    // A right click leaves the popover as it is; the menu's point is the item's rounded
    // bottom-left, so an item at (1500.4, 0) that is 27.6 high gives (1500, 28).
    if (click == StatusItem::Click::right) {
        const QRectF item = m_statusItem.screenRect();
        emit menuRequested(QPoint(int(std::lround(item.left())), int(std::lround(item.bottom()))));
        return;
    }
    // A left click closes an open popover, and opens one only while the item has a button.
    if (m_popover.isShown())
        m_popover.performClose();
    else if (m_statusItem.hasButton())
        showDashboardPopover();
}

void MenuBarController::showDashboardPopover()
{
    // The hook runs before the factory, so whatever it prepares is in place when the content is
    // built.
    if (m_popoverWillOpen)
        m_popoverWillOpen();
    QWidget* content = m_dashboardFactory ? m_dashboardFactory() : nullptr;
    // With no factory, or one that gives nothing, an empty widget as tall as the style's popover
    // stands in; its width comes from sizePopoverToContent().
    if (!content) {
        content = new QWidget;
        content->setMinimumHeight(int(placeholderSize(m_settings).height()));
    }
    // The size is set before the popover is shown relative to the item, so it appears at its
    // fitted size.
    m_popover.setContent(content);
    sizePopoverToContent(content);
    m_popover.showRelativeTo(m_statusItem.screenRect());
    m_popover.bringForward();
}

double MenuBarController::popoverHeight(double fitting, std::optional<double> visibleHeight)
{
    // With a screen, at least 200 but never within 24 of the usable height: fitting 150 on 800
    // gives 200, 900 on 800 gives 776, and 150 on 180 gives 156, under the floor. Without one,
    // fitting is clamped to 200..876.
    if (visibleHeight)
        return std::min(*visibleHeight - 24.0, fitting <= 200.0 ? 200.0 : fitting);
    return std::clamp(fitting, 200.0, 876.0);
}

double MenuBarController::visibleHeightBelow(const QRectF& item, const QRect& area)
{
    // The status item's own strip is no panel, so the screen's usable area
    // still holds it: the popover's room starts where the popover does.
    if (item.isEmpty() || area.isEmpty())
        return area.height();
    // A 1 x 1 popover is placed only to find where a popover's top would fall; that top is kept
    // inside the area and the result within 0..height, e.g. a top at 36 on an area 1080 high from
    // 0 leaves 1044.
    const int top = std::max(DashboardPopover::placement(item, QSizeF(1, 1), area).top(), area.top());
    const int bottom = area.y() + area.height();
    return std::clamp(bottom - top, 0, area.height());
}

void MenuBarController::sizePopoverToContent(QWidget* content)
{
    const double width = DashboardStyles::popoverWidth(m_settings.dashboardStyle);
    // Measured without laying the content out: a shown dashboard keeps its
    // geometry until the popover has its new size.
    const double fitting = DashboardPopover::fittingHeight(content, int(std::ceil(width)));
    const QRectF item = m_statusItem.screenRect();
    // The item's screen, or the primary one when the item has no rect or lies on no screen; with
    // no screen at all, popoverHeight() only clamps.
    QScreen* screen = item.isEmpty() ? nullptr : QGuiApplication::screenAt(item.center().toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    std::optional<double> visible;
    if (screen)
        visible = visibleHeightBelow(item, screen->availableGeometry());
    m_popover.setContentSize(QSizeF(width, popoverHeight(fitting, visible)));
}

void MenuBarController::installPlaceholderContent()
{
    const QSizeF size = placeholderSize(m_settings);
    // Fixed to the style's size, so the closed popover holds an empty widget of that size in place
    // of the dashboard it showed.
    auto* placeholder = new QWidget;
    placeholder->setFixedSize(size.toSize());
    m_popover.setContent(placeholder);
    m_popover.setContentSize(size);
}

void MenuBarController::followStatusItem()
{
    // A panel that came or went moved the item: the open dashboard stays
    // under it, with the room below it now.
    if (!m_popover.isShown())
        return;
    const QRectF item = m_statusItem.screenRect();
    if (item.isEmpty())
        return;
    m_popover.showRelativeTo(item);
    if (m_popover.content())
        sizePopoverToContent(m_popover.content());
}

void MenuBarController::popoverDidClose()
{
    // Queued, and checked again on arrival: if the controller was destroyed or the popover
    // reopened meanwhile, nothing is swapped out.
    QPointer<MenuBarController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->m_popover.isShown())
                return;
            self->installPlaceholderContent();
            self->refreshTitleIfIdle();
        },
        Qt::QueuedConnection);
}

// --- The title ----------------------------------------------------------------

void MenuBarController::refreshTitleIfIdle()
{
    // Each deferred case draws later: popoverDidClose() and mouseExited() come back here, and
    // finishTransition() forces a render.
    if (m_popover.isShown() || m_isStatusItemHovered || m_isMenuBarTransitioning)
        return;
    updateTitle(false, false);
}

MenuBarTitleInput MenuBarController::currentTitleInput() const
{
    MenuBarTitleInput input;
    input.settings = MenuBarSettings::read(m_settings);
    input.values = m_environment.values();
    input.expanded = m_isStatusItemHovered || m_popover.isShown();
    input.dark = m_environment.barIsDark();
    return input;
}

void MenuBarController::updateTitle(bool forceRender, bool onlyIfWidthUnchangedWhenAnchored)
{
    // During a fade only renderInsideTransition() gets through; any other call is dropped, and
    // finishTransition() draws afterwards.
    if (m_isMenuBarTransitioning && !m_isRenderingMenuBarTransitionState)
        return;
    if (!m_statusItem.hasButton())
        return;

    const MenuBarTitle title = MenuBarTitleComposer::compose(currentTitleInput());

    // While the popover or the pointer holds the item, a width change over half a point drops the
    // render so the item does not shift under them; with no width yet (0) it always goes through.
    if (onlyIfWidthUnchangedWhenAnchored && (m_popover.isShown() || m_isStatusItemHovered)) {
        const double oldWidth = m_statusItem.titleWidth();
        if (oldWidth > 0 && std::abs(oldWidth - title.width) > 0.5)
            return;
    }

    // With the cache active, a title whose key matches the last committed one is not redrawn while
    // the item still shows text, though its tool tip is still applied; any render that passes
    // records its key.
    if (title.cacheActive) {
        if (!forceRender && title.cacheKey == m_lastRenderedString && !m_statusItem.titleText().isEmpty()) {
            applyToolTip(title);
            return;
        }
        m_lastRenderedString = title.cacheKey;
    }

    // Chrome first, then the image for the item's thickness and pixel ratio; the length is the
    // title's width plus 8, so a title 55.5 wide gives 63.5.
    m_statusItem.setChrome(title.chrome);
    const QImage image = MenuBarTitlePainter::render(title, m_statusItem.thickness(), m_statusItem.devicePixelRatio());
    m_statusItem.setTitle(image, title.string, title.width);
    m_statusItem.setLength(title.width + kTitleMargin);
    applyToolTip(title);
}

void MenuBarController::applyToolTip(const MenuBarTitle& title)
{
    if (m_environment.toolTip)
        m_statusItem.refreshToolTip();
    else
        m_statusItem.setToolTip(title.toolTip);
}

// --- Hover ----------------------------------------------------------------------

bool MenuBarController::reduceMotion() const
{
    return m_statusItem.prefersReducedMotion();
}

void MenuBarController::mouseEntered()
{
    // Hovered is set before expanding so the title is composed expanded; a hover that did not
    // expand is watched instead.
    m_isStatusItemHovered = true;
    if (m_settings.collapseMenuBarMetrics && !m_popover.isShown())
        expandMenuBarForHover();
    if (!m_isMenuBarExpanded)
        watchHover();
}

void MenuBarController::mouseExited()
{
    // While expanded, the hover poll alone decides when to collapse; it
    // rested while the pointer was on the button.
    if (m_isMenuBarExpanded) {
        if (m_statusItemHoverTimer.isActive())
            wakeHoverPoll();
        else
            startStatusItemHoverPoll();
        return;
    }
    // An unexpanded hover ends here: the watch stops and the deferred title refresh runs if
    // nothing else holds it.
    m_hoverWatch.stop();
    m_isStatusItemHovered = false;
    refreshTitleIfIdle();
}

int MenuBarController::hoverCheckIntervalMs() const
{
    const double hold = m_settings.menuBarExpandHoldSeconds;
    // A hold that is not finite or is at most 100 ms uses 100 ms; otherwise the hold in ms, capped
    // at the int maximum, so 1.5 s gives 1500.
    if (!std::isfinite(hold) || hold * 1000.0 <= kHoverPollMs)
        return kHoverPollMs;
    return int(std::min(hold * 1000.0, double(std::numeric_limits<int>::max())));
}

void MenuBarController::watchHover()
{
    m_hoverWatch.start(hoverCheckIntervalMs());
}

void MenuBarController::checkWatchedHover()
{
    // An ended hover needs no watch, and an expanded one is the poll's.
    if (!m_isStatusItemHovered || m_isMenuBarExpanded) {
        m_hoverWatch.stop();
        return;
    }
    if (pointerIsOverStatusItem())
        return;
    // The pointer left with no leave report: the item is told, then the hover ends as a reported
    // leave would.
    m_statusItem.pointerLeftUnseen();
    mouseExited();
}

void MenuBarController::pointerMayHaveMoved()
{
    if (m_isMenuBarExpanded && m_statusItemHoverTimer.isActive())
        pollStatusItemHover();
    else if (m_isStatusItemHovered && !m_isMenuBarExpanded)
        checkWatchedHover();
}

void MenuBarController::expandMenuBarForHover()
{
    // Already expanded or mid-fade: nothing to do.
    if (m_isMenuBarExpanded || m_isMenuBarTransitioning)
        return;
    // With reduced motion or no button to fade, the state flips and a forced render shows it at
    // once.
    if (reduceMotion() || !m_statusItem.hasButton()) {
        m_isMenuBarExpanded = true;
        m_isStatusItemHovered = true;
        m_hoverWatch.stop();
        updateTitle(true, false);
        startStatusItemHoverPoll();
        return;
    }
    // The state is set before the fade, so a repeat call and the title gate see it at once; the
    // expanded title is drawn only at the fade's midpoint, while the item is invisible.
    m_isMenuBarExpanded = true;
    m_isStatusItemHovered = true;
    m_isMenuBarTransitioning = true;
    m_hoverWatch.stop();
    QPointer<MenuBarController> self(this);
    // Each completion checks the QPointer, since the controller may be gone when the item reports
    // the fade's end.
    animateMenuBarOpacity(0.0, kExpandOut, StatusItem::Timing::easeIn, [self] {
        if (!self)
            return;
        self->renderInsideTransition();
        self->m_statusItem.setAlpha(0.0);
        self->animateMenuBarOpacity(1.0, kExpandIn, StatusItem::Timing::easeOut, [self] {
            if (self)
                self->finishTransition(true);
        });
    });
    // The poll starts with the fade; a collapse it asks for before the fade ends returns early and
    // is asked again on a later poll.
    startStatusItemHoverPoll();
}

void MenuBarController::collapseMenuBarAfterHover()
{
    if (!m_isMenuBarExpanded || m_isMenuBarTransitioning)
        return;
    // An open dashboard keeps the title expanded; the poll keeps running and tries again.
    if (m_popover.isShown())
        return;
    stopStatusItemHoverPoll();
    m_statusItemPointerLeftAt.reset();
    if (reduceMotion() || !m_statusItem.hasButton()) {
        m_isMenuBarExpanded = false;
        m_isStatusItemHovered = false;
        updateTitle(true, false);
        return;
    }
    m_isMenuBarExpanded = false;
    m_isStatusItemHovered = false;
    m_isMenuBarTransitioning = true;
    QPointer<MenuBarController> self(this);
    animateMenuBarOpacity(0.0, kCollapseOut, StatusItem::Timing::easeIn, [self] {
        if (!self)
            return;
        self->renderInsideTransition();
        self->m_statusItem.setAlpha(0.0);
        self->animateMenuBarOpacity(1.0, kCollapseIn, StatusItem::Timing::easeOut, [self] {
            if (self)
                self->finishTransition(false);
        });
    });
}

void MenuBarController::renderInsideTransition()
{
    // The flag lets this one updateTitle() through the fade gate and is cleared at once, so no
    // other call slips through.
    m_isRenderingMenuBarTransitionState = true;
    updateTitle(true, false);
    m_isRenderingMenuBarTransitionState = false;
}

void MenuBarController::finishTransition(bool expanded)
{
    // The final state is written again, alpha is restored when there is a button, and the forced
    // render draws the title past the now-open gate.
    m_isMenuBarExpanded = expanded;
    m_isStatusItemHovered = expanded;
    m_isMenuBarTransitioning = false;
    if (m_statusItem.hasButton())
        m_statusItem.setAlpha(1.0);
    updateTitle(true, false);
}

void MenuBarController::animateMenuBarOpacity(double alpha, double seconds, StatusItem::Timing timing,
                                              std::function<void()> completion)
{
    // The port reports the end from the event loop, never from inside.
    m_statusItem.animateAlpha(alpha, seconds, timing, std::move(completion));
}

void MenuBarController::startStatusItemHoverPoll()
{
    // Each start begins from scratch: fast interval, no leave time, not resting.
    m_statusItemHoverTimer.stop();
    m_statusItemPointerLeftAt.reset();
    m_hoverPollResting = false;
    m_statusItemHoverTimer.setInterval(kHoverPollMs);
    m_statusItemHoverTimer.start();
}

void MenuBarController::stopStatusItemHoverPoll()
{
    m_statusItemHoverTimer.stop();
    m_hoverPollResting = false;
}

void MenuBarController::restHoverPoll()
{
    // Right on the button nothing changes until the pointer leaves it, which
    // the button reports unless something held the pointer meanwhile: the
    // poll looks only once per hold time until then.
    m_pointerSeenOverAt = now();
    // The sighting time refreshes on every look; the interval changes only on the first.
    if (m_hoverPollResting)
        return;
    m_hoverPollResting = true;
    m_statusItemHoverTimer.setInterval(hoverCheckIntervalMs());
}

void MenuBarController::wakeHoverPoll()
{
    // Only a resting poll goes back to 100 ms; a fast one is untouched.
    if (!m_hoverPollResting)
        return;
    m_hoverPollResting = false;
    m_statusItemHoverTimer.setInterval(kHoverPollMs);
}

void MenuBarController::pollStatusItemHover()
{
    // Within the margin counts as over and clears any leave time, but only a pointer inside the
    // real rect lets the poll rest.
    if (pointerIsOverStatusItem()) {
        m_statusItemPointerLeftAt.reset();
        if (m_statusItem.screenRect().contains(m_environment.pointerLocation()))
            restHoverPoll();
        return;
    }
    if (m_hoverPollResting) {
        // It left while resting on the button, and nobody said so: the
        // hover ended after the last look that found it there.
        m_statusItem.pointerLeftUnseen();
        wakeHoverPoll();
        // Backdated to the last sighting: with a hold of 1.5 s and the last sighting 1.2 s ago,
        // only 0.3 s remain before the collapse.
        m_statusItemPointerLeftAt = m_pointerSeenOverAt ? *m_pointerSeenOverAt : now();
    }
    const double hold = m_settings.menuBarExpandHoldSeconds;
    // A hold of 0 or less collapses on the first poll away; otherwise the first poll away only
    // records the time, and with a hold of 1 s a poll 0.9 s later waits while one 1.0 s later
    // collapses.
    if (hold > 0) {
        if (!m_statusItemPointerLeftAt) {
            m_statusItemPointerLeftAt = now();
            return;
        }
        const double away = double(m_statusItemPointerLeftAt->msecsTo(now())) / 1000.0;
        if (away < hold)
            return;
    }
    m_statusItemPointerLeftAt.reset();
    collapseMenuBarAfterHover();
}

bool MenuBarController::pointerIsOverStatusItem() const
{
    // No button or no rect: never over, so the poll counts the pointer as gone.
    if (!m_statusItem.hasButton())
        return false;
    const QRectF item = m_statusItem.screenRect();
    if (item.isEmpty())
        return false;
    return item.adjusted(-kPointerMargin, -kPointerMargin, kPointerMargin, kPointerMargin)
        .contains(m_environment.pointerLocation());
}
