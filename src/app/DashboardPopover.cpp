#include "app/DashboardPopover.h"

#include "app/AppAppearance.h"
#include "app/PopoverDismissal.h"
#include "app/StandaloneWindow.h"
#include "platform/PopoverDesktop.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 4;
constexpr int kScreenMargin = 4;
// The scroll bar over the content's right edge, clear of the rounded corners.
constexpr int kScrollBarWidth = 8;
constexpr int kScrollBarInset = 2;
constexpr int kScrollBarCornerClearance = 10;
} // namespace

DashboardPopover::DashboardPopover(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Corvanta"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The popover sizes the content itself (layoutContent), so the scroll
    // area never lays it out below the height it needs.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("popover.scrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(false);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("popover.scrollBar"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    QScrollBar* inner = m_scroll->verticalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        m_scrollBar->setRange(minimum, maximum);
        m_scrollBar->setPageStep(std::max(1, m_scroll->viewport()->height()));
        m_scrollBar->setSingleStep(m_scroll->verticalScrollBar()->singleStep());
        m_scrollBar->setVisible(maximum > minimum);
        placeScrollBar();
    });
    connect(inner, &QScrollBar::valueChanged, m_scrollBar, &QScrollBar::setValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    qApp->installEventFilter(this);

    // A window the popover's content opened (the settings, a save dialog)
    // closes while it has the keyboard: some window managers then give the
    // keyboard to nothing rather than to a utility window, and a window that
    // goes away tells nobody that it had it. The popover, still open, takes
    // it back, so that the keyboard is never left with nothing while the
    // popover is on screen. A menu or a drop-down list is no such window:
    // it hands the keyboard back to the control that opened it, in its own
    // window, so the window watched stays the one that opened it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (now && (now->type() == Qt::Popup || now->type() == Qt::ToolTip))
            return;
        disconnect(m_keyboardWindowHidden);
        disconnect(m_keyboardWindowGone);
        if (!now || now == windowHandle())
            return;
        // A secondary window may have given the keyboard back itself, before
        // it went, to the window it came from: taken again, it would reach
        // the popover twice, or the popover instead of that window.
        QPointer<StandaloneWindow> secondary;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == now)
                secondary = qobject_cast<StandaloneWindow*>(top);
        m_keyboardWindowHidden = connect(now, &QWindow::visibleChanged, this, [this, secondary](bool visible) {
            if (!visible && !(secondary && secondary->returnedKeyboard()))
                takeKeyboardBackSoon();
        });
        m_keyboardWindowGone = connect(now, &QObject::destroyed, this, &DashboardPopover::takeKeyboardBackSoon);
    });
}

void DashboardPopover::takeKeyboardBackSoon()
{
    // Once the closing is done: a window that took the keyboard meanwhile
    // keeps it.
    QTimer::singleShot(0, this, [this] {
        const QWindow* keyboard = QGuiApplication::focusWindow();
        if (isVisible() && (!keyboard || !keyboard->isVisible()))
            activateWindow();
    });
}

DashboardPopover::~DashboardPopover()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void DashboardPopover::setDesktop(std::unique_ptr<PopoverDesktop> desktop)
{
    m_desktop = std::move(desktop);
    if (!m_desktop)
        return;
    connect(m_desktop.get(), &PopoverDesktop::pointerPressed, this, &DashboardPopover::desktopPressed);
    // The window manager withdrew or minimised the popover, or the user
    // turned to another desktop: it is closed, as it is no longer in view.
    connect(m_desktop.get(), &PopoverDesktop::windowTakenAway, this, &DashboardPopover::performClose,
            Qt::QueuedConnection);
    m_desktop->setWatching(isVisible());
}

void DashboardPopover::setContent(QWidget* content)
{
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_content = content;
    if (content) {
        // The popover paints the background; the content keeps its own say.
        const bool fills = content->autoFillBackground();
        m_scroll->setWidget(content);
        content->setAutoFillBackground(fills);
        content->show();
        m_scroll->verticalScrollBar()->setValue(0);
        layoutContent();
    }
}

void DashboardPopover::setContentSize(const QSizeF& size)
{
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    if (size == m_contentSize && this->size() == pixels && minimumSize() == pixels && maximumSize() == pixels)
        return;
    m_contentSize = size;
    setFixedSize(pixels);
    layoutContent();
    if (isVisible() && !m_anchor.isEmpty())
        showRelativeTo(m_anchor);
}

int DashboardPopover::fittingHeight(const QWidget* content, int width)
{
    if (!content)
        return 0;
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (height < 0)
        height = content->sizeHint().height();
    return std::max({ height, content->minimumSizeHint().height(), content->minimumHeight() });
}

QScrollBar* DashboardPopover::verticalScrollBar() const
{
    return m_scroll->verticalScrollBar();
}

void DashboardPopover::layoutContent()
{
    if (!m_content)
        return;
    // The scroll area fills the popover, without frame or scroll bars of its own.
    const int width = this->width();
    const int height = std::max(this->height(), fittingHeight(m_content, width));
    if (m_content->size() != QSize(width, height))
        m_content->resize(width, height);
}

void DashboardPopover::placeScrollBar()
{
    const int top = kScrollBarCornerClearance;
    m_scrollBar->setGeometry(width() - kScrollBarWidth - kScrollBarInset, top, kScrollBarWidth,
                             std::max(0, height() - 2 * top));
    m_scrollBar->raise();
}

void DashboardPopover::scheduleContentLayoutCheck()
{
    if (m_layoutCheckPending)
        return;
    m_layoutCheckPending = true;
    // After the content's layouts have settled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutCheckPending = false;
            layoutContent();
            emit contentLayoutChanged();
        },
        Qt::QueuedConnection);
}

void DashboardPopover::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    placeScrollBar();
}

QRect DashboardPopover::placement(const QRectF& anchor, const QSizeF& size, const QRect& screenArea)
{
    const int width = int(std::ceil(size.width()));
    const int height = int(std::ceil(size.height()));
    int x = int(std::lround(anchor.center().x() - width / 2.0));
    const int y = int(std::lround(anchor.bottom())) + kGap;
    if (!screenArea.isEmpty()) {
        const int right = screenArea.x() + screenArea.width() - kScreenMargin - width;
        x = std::max(screenArea.x() + kScreenMargin, std::min(x, right));
    }
    return QRect(x, y, width, height);
}

void DashboardPopover::showRelativeTo(const QRectF& anchor)
{
    m_anchor = anchor;
    QScreen* screen = QGuiApplication::screenAt(anchor.center().toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    setGeometry(placement(anchor, m_contentSize, area));
    if (!isVisible()) {
        // A popover the window manager minimised while it was shown would be
        // mapped minimised again.
        if (windowState() & Qt::WindowMinimized)
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // Each showing maps the window anew; the window manager reads the
        // taskbar hints and the desktop then.
        if (m_desktop) {
            winId();
            if (QWindow* window = windowHandle())
                m_desktop->prepareShowing(*window);
        }
    }
    show();
    raise();
}

void DashboardPopover::bringForward()
{
    if (!isVisible())
        return;
    raise();
    activateWindow();
    if (m_desktop && windowHandle())
        m_desktop->bringToUser(*windowHandle());
}

void DashboardPopover::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_desktop)
        m_desktop->setWatching(true);
    if (!event->spontaneous())
        emit shownChanged(true);
}

void DashboardPopover::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_desktop)
        m_desktop->setWatching(false);
    if (!event->spontaneous())
        emit shownChanged(false);
}

void DashboardPopover::performClose()
{
    // Hiding the active popover deactivates it, which would close it again.
    if (!isVisible() || m_closing)
        return;
    m_closing = true;
    hide();
    m_closing = false;
    emit didClose();
}

void DashboardPopover::setTheme(AppTheme theme)
{
    AppAppearance::apply(this, theme);
    update();
}

bool DashboardPopover::ownsWidget(const QWidget* widget) const
{
    // Menus and lists the content opens are windows of their own, but
    // still part of the popover.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

bool DashboardPopover::event(QEvent* event)
{
    // An Escape held down since before the popover opened does not close it.
    if (event->type() == QEvent::Show)
        m_heldKeys.watch(windowHandle());
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        using PopoverDismissal::FocusTarget;
        const QWidget* active = QApplication::activeWindow();
        const FocusTarget target = !active ? FocusTarget::elsewhere
            : ownsWidget(active)           ? FocusTarget::popover
                                           : FocusTarget::programWindow;
        const bool pressOnAnchor = QGuiApplication::mouseButtons() != Qt::NoButton
            && m_anchor.contains(QPointF(QCursor::pos()));
        if (PopoverDismissal::closesOnFocusLoss(isVisible(), target, pressOnAnchor))
            performClose();
    }
    return QWidget::event(event);
}

void DashboardPopover::pressedAt(const QPointF& global, const QWidget* widget)
{
    using PopoverDismissal::PressPlace;
    const PressPlace place = widget && ownsWidget(widget) ? PressPlace::popover
        : m_anchor.contains(global)                       ? PressPlace::statusItem
        : widget                                          ? PressPlace::programWindow
                                                          : PressPlace::elsewhere;
    if (PopoverDismissal::closesOnPress(isVisible(), place, QApplication::activePopupWidget() != nullptr))
        performClose();
}

void DashboardPopover::desktopPressed(QPoint global, bool onProgramWindow)
{
    // A press on one of this program's windows arrives as its own event too,
    // with the widget it went to.
    if (!onProgramWindow)
        pressedAt(QPointF(global), nullptr);
}

bool DashboardPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && m_content
        && (watched == m_content || watched == m_scroll->viewport())) {
        scheduleContentLayoutCheck();
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && isVisible()) {
        // Escape closes the popover as a click elsewhere does. Menus and
        // dialogs the content opens are windows of their own and take their
        // Escape themselves.
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && widget
            && widget->window() == this) {
            performClose();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // Presses on this program's widgets; those on other programs' windows
        // come from the desktop.
        if (auto* widget = qobject_cast<QWidget*>(watched))
            pressedAt(static_cast<QMouseEvent*>(event)->globalPosition(), widget);
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardPopover::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // A live part of the content repaints a small rectangle many times a
    // second: away from the rounded corners and the border that is a plain fill.
    const QRect dirty = event->rect();
    if (rect().adjusted(1, 10, -1, -10).contains(dirty) || rect().adjusted(10, 1, -10, -1).contains(dirty)) {
        painter.fillRect(dirty, palette().color(QPalette::Window));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(shape);
}
