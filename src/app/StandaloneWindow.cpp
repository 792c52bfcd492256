#include "app/StandaloneWindow.h"

#include "app/MenuBarController.h"
#include "views/kit/DialogPlacement.h"
#include "views/kit/WindowPlacement.h"
#include "platform/StatusItem.h"
#include "platform/linux/XcbWindowActivation.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {
std::vector<QPointer<QAction>>& applicationActions()
{
    static std::vector<QPointer<QAction>> actions;
    return actions;
}

QMargins windowManagerDecorations(const QWindow& window)
{
    return window.frameMargins();
}

StandaloneWindow::DecorationsSource& decorationsSource()
{
    static StandaloneWindow::DecorationsSource source = &windowManagerDecorations;
    return source;
}

QPointer<StatusItem>& clearedStatusItem()
{
    static QPointer<StatusItem> item;
    return item;
}
} // namespace

StandaloneWindow::StandaloneWindow(const QString& title, QSize contentSize, Style style)
    : QWidget(nullptr, Qt::Window), m_style(style), m_contentSize(contentSize)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (style == Style::resizable)
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowTitle(title);
    if (style == Style::fixed)
        setFixedSize(contentSize);
    else
        resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& action : applicationActions())
        if (action)
            addAction(action);
    // The platform's Close shortcut closes the window as its close button does.
    new QShortcut(QKeySequence::Close, this, this, &QWidget::close, Qt::WindowShortcut);
}

void StandaloneWindow::setRootView(QWidget* view)
{
    if (m_rootView) {
        layout()->removeWidget(m_rootView);
        m_rootView->deleteLater();
    }
    m_rootView = view;
    if (view) {
        m_rootMinimum = view->minimumSize();
        capRootView();
        layout()->addWidget(view);
    }
}

void StandaloneWindow::capRootView()
{
    // A root view keeps its own minimum wherever the room allows it. Where
    // the window is smaller, a view held at a larger minimum would be laid out
    // past the window's edges: its scroll bars and the controls at its right
    // and bottom would be cut off, out of reach.
    if (!m_rootView || !m_room.isValid())
        return;
    const QSize capped = m_rootMinimum.boundedTo(m_room);
    if (m_rootView->minimumSize() != capped)
        m_rootView->setMinimumSize(capped);
}

void StandaloneWindow::keepClearOf(StatusItem* item)
{
    clearedStatusItem() = item;
    // Dialogs keep clear of it too.
    DialogPlacement::setAreaFor(item ? DialogPlacement::AreaFor(&StandaloneWindow::areaFor) : DialogPlacement::AreaFor());
}

QRect StandaloneWindow::visibleFrame()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const StatusItem* item = clearedStatusItem();
    return visibleFrame(screen->availableGeometry(), item ? item->screenRect() : QRectF());
}

QRect StandaloneWindow::visibleFrame(const QRect& usable, const QRectF& item)
{
    // An item on another screen, beside or below this one, leaves it whole.
    const bool besideArea = item.right() <= usable.left() || item.left() >= usable.left() + usable.width();
    if (item.isEmpty() || usable.isEmpty() || besideArea || item.top() >= usable.top() + usable.height())
        return usable;
    const int height = int(MenuBarController::visibleHeightBelow(item, usable));
    return QRect(usable.left(), usable.top() + usable.height() - height, usable.width(), height);
}

void StandaloneWindow::setPreferredMinimumSize(QSize size)
{
    // An unset size (or side) asks for no minimum of the window's own.
    m_preferredMinimum = size.expandedTo(QSize(0, 0));
    setMinimumSize(m_preferredMinimum);
}

void StandaloneWindow::setDecorationsSource(DecorationsSource source)
{
    decorationsSource() = source ? source : &windowManagerDecorations;
    // Dialogs are framed by the same window manager.
    DialogPlacement::setDecorationsSource(source ? DialogPlacement::DecorationsSource(source)
                                                 : DialogPlacement::DecorationsSource());
}

QMargins StandaloneWindow::frameMargins()
{
    if (!windowHandle())
        create();
    return windowHandle() ? decorationsSource()(*windowHandle()) : QMargins();
}

QRect StandaloneWindow::areaFor(const QRect& frame)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    QScreen* best = primary;
    const auto overlap = [&](QScreen* screen) {
        const QRect shared = screen->geometry().intersected(frame);
        return qint64(shared.width()) * shared.height();
    };
    qint64 most = overlap(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (overlap(screen) > most) {
            most = overlap(screen);
            best = screen;
        }
    }
    return best == primary ? visibleFrame() : best->availableGeometry();
}

void StandaloneWindow::capSize(QSize room)
{
    m_room = room;
    capRootView();
    if (m_style == Style::fixed) {
        const QSize size = m_contentSize.boundedTo(room);
        if (minimumSize() != size || maximumSize() != size)
            setFixedSize(size);
        return;
    }
    // The root view's own minimum counts as well: where the screen has no
    // room for it, the window's minimum is set below it.
    QSize wanted = m_preferredMinimum;
    if (layout())
        wanted = wanted.expandedTo(layout()->totalMinimumSize());
    setMinimumSize(wanted.boundedTo(room) == wanted ? m_preferredMinimum : wanted.boundedTo(room));
}

void StandaloneWindow::placeFrame(const QRect& frame, const QMargins& margins)
{
    setGeometry(frame.marginsRemoved(margins));
    m_placedMargins = margins;
}

void StandaloneWindow::centre()
{
    const QRect area = visibleFrame();
    if (area.isNull())
        return;
    m_besideFrame = {};
    const QMargins margins = frameMargins();
    const QSize room = WindowPlacement::room(area, margins);
    capSize(room);
    const QSize size = this->size().boundedTo(room).grownBy(margins);
    placeFrame(WindowPlacement::centred(size, area), margins);
    m_placement = Placement::centred;
}

void StandaloneWindow::fillPrimaryScreen()
{
    const QRect area = visibleFrame();
    if (area.isNull()) {
        centre();
        return;
    }
    // The frame, decorations included, covers the visible frame. Before the
    // window manager has framed a new window its decorations are unknown: it
    // is placed again once they are known.
    m_besideFrame = {};
    const QMargins margins = frameMargins();
    capSize(WindowPlacement::room(area, margins));
    placeFrame(area, margins);
    m_placement = Placement::filled;
    update();
}

void StandaloneWindow::keepWhole()
{
    const QMargins margins = frameMargins();
    const QRect frame = geometry().marginsAdded(margins);
    const QRect area = areaFor(frame);
    if (area.isNull())
        return;
    QSize room = WindowPlacement::room(area, margins);
    // Narrowed beside something: a fixed window would otherwise take its
    // own size again, over what it was kept clear of.
    if (m_besideFrame.isValid())
        room = room.boundedTo(WindowPlacement::room(QRect(QPoint(0, 0), m_besideFrame), margins));
    capSize(room);
    const QRect capped(frame.topLeft(), size().boundedTo(room).grownBy(margins));
    placeFrame(WindowPlacement::fitted(capped, area), margins);
    m_placement = Placement::fitted;
}

bool StandaloneWindow::placeBeside(const QRect& obstacle)
{
    // Apart from the window's edge and its shadow.
    constexpr int kGap = 8;
    const QMargins margins = frameMargins();
    const QRect area = areaFor(geometry().marginsAdded(margins));
    if (area.isNull())
        return false;
    // At the size the whole screen allows, or shrunk to the room beside.
    const QSize screenRoom = WindowPlacement::room(area, margins);
    const QSize wanted = (m_style == Style::fixed ? m_contentSize : size()).boundedTo(screenRoom);
    const QRect frame = QRect(geometry().topLeft(), wanted).marginsAdded(margins);
    // What the content needs, which may be less than the size it asks for.
    const QSize least = (m_rootView ? m_rootView->minimumSizeHint() : minimumSizeHint()).grownBy(margins);
    const std::optional<QRect> placed = WindowPlacement::clearOf(frame, least, obstacle, area, kGap);
    if (!placed) {
        // What it would lie beside gives way: the window takes its own size.
        m_besideFrame = {};
        keepWhole();
        return false;
    }
    // Placed beside before the size changes: a resize on the way finds it so.
    m_placement = Placement::beside;
    m_obstacle = obstacle;
    m_besideFrame = placed->size();
    m_placedMargins = margins;
    const QSize room = WindowPlacement::room(*placed, margins);
    capSize(room);
    placeFrame(QRect(placed->topLeft(), size().boundedTo(room).grownBy(margins)), margins);
    return true;
}

bool StandaloneWindow::event(QEvent* event)
{
    // Gone once handled: nothing of it may be read after.
    if (event->type() == QEvent::DeferredDelete)
        return QWidget::event(event);
    // Shown on a window of its own, before it can get the keyboard.
    if (event->type() == QEvent::Show) {
        m_heldKeys.watch(windowHandle());
        // Its frame is judged again once the window manager shows it.
        if (QWindow* window = windowHandle())
            window->installEventFilter(this);
    }
    const bool handled = QWidget::event(event);
    // A window of a fixed size is never maximised: the window manager could
    // not fit it to its work area, and would leave its frame where it puts a
    // maximised one, past the screen's edge where the window is about as
    // large as the screen. Some window managers maximise a new window whose
    // frame is as large as their work area, before the window knows its
    // decorations; back to its own size, it is placed once they are known.
    if (event->type() == QEvent::WindowStateChange && m_style == Style::fixed
        && (windowState() & Qt::WindowMaximized)) {
        m_placedMargins = {};
        setWindowState(windowState() & ~Qt::WindowMaximized);
    }
    keepFramed();
    return handled;
}

bool StandaloneWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt counts the window as exposed before its Expose is handed on.
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        keepFramed();
    return QWidget::eventFilter(watched, event);
}

void StandaloneWindow::keepFramed()
{
    // Framed by the window manager, or given other decorations: the frame
    // is kept whole on the screen. A maximised or full-screen window is the
    // window manager's to place.
    if (m_placement == Placement::none || !isVisible() || !windowHandle()
        || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || frameMargins() == m_placedMargins)
        return;
    if (m_placement == Placement::filled) {
        // Where the window lies plays no part: it covers the visible frame.
        fillPrimaryScreen();
        return;
    }
    // A window manager frames a new window before it shows it, and a busy
    // one can leave the new frame at the screen's corner a while: the
    // window's place then is its place inside that frame, not where it will
    // be shown. A frame placed from where the window lies is judged once the
    // window manager has shown it.
    if (!windowHandle()->isExposed())
        return;
    if (m_placement == Placement::beside) {
        const bool clear = placeBeside(m_obstacle);
        // Framed, it lies where the user can move it: what was beside it
        // then may be gone, and later decorations only keep it whole, at
        // no more than the room it had beside it.
        if (!frameMargins().isNull())
            m_placement = Placement::fitted;
        if (!clear)
            emit couldNotKeepClear();
    }
    else
        keepWhole();
}

void StandaloneWindow::bringForward()
{
    // A menu or a drop-down list hands the keyboard back to its own window.
    m_returnedKeyboard = false;
    QWindow* keyboard = QGuiApplication::focusWindow();
    if (keyboard && keyboard != windowHandle() && keyboard->type() != Qt::Popup && keyboard->type() != Qt::ToolTip)
        m_keyboardCameFrom = keyboard;
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // The window may lie on another desktop, or behind others under a window
    // manager that lets no program take the keyboard on its own: it comes to
    // the user as the user asked for it.
    if (QWindow* window = windowHandle())
        XcbWindowActivation::bringToUser(*window);
}

void StandaloneWindow::addApplicationAction(QAction* action)
{
    applicationActions().emplace_back(action);
}

void StandaloneWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    returnKeyboard();
    emit willClose();
}

void StandaloneWindow::returnKeyboard()
{
    QWindow* self = windowHandle();
    QWindow* back = m_keyboardCameFrom;
    if (!self || !back || back == self || !back->isVisible() || QGuiApplication::focusWindow() != self)
        return;
    back->requestActivate();
    m_returnedKeyboard = true;
}
