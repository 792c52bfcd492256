#include "app/StandaloneWindow.h"

#include "app/MenuBarController.h"
#include "platform/StatusItem.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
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

QPointer<StatusItem>& clearedStatusItem()
{
    static QPointer<StatusItem> item;
    return item;
}
} // namespace

StandaloneWindow::StandaloneWindow(const QString& title, QSize contentSize, Style style)
    : QWidget(nullptr, Qt::Window)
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
}

void StandaloneWindow::setRootView(QWidget* view)
{
    if (m_rootView) {
        layout()->removeWidget(m_rootView);
        m_rootView->deleteLater();
    }
    m_rootView = view;
    if (view)
        layout()->addWidget(view);
}

void StandaloneWindow::keepClearOf(StatusItem* item)
{
    clearedStatusItem() = item;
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

void StandaloneWindow::centre()
{
    const QRect area = visibleFrame();
    if (area.isNull())
        return;
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveCenter(area.center());
    frame.moveTop(std::max(frame.top(), area.top()));
    move(frame.topLeft());
}

void StandaloneWindow::fillPrimaryScreen()
{
    const QRect area = visibleFrame();
    if (area.isNull()) {
        centre();
        return;
    }
    // The frame, decorations included, covers the visible frame. Before the
    // window manager has framed a new window its decorations are unknown, and
    // they would stick out above the frame: it is placed again once they are
    // known.
    if (!windowHandle())
        create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(area.marginsRemoved(frame));
    m_fillsWhenFramed = frame.isNull() && !isVisible();
    update();
}

bool StandaloneWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (m_fillsWhenFramed && isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull()) {
        m_fillsWhenFramed = false;
        fillPrimaryScreen();
    }
    return handled;
}

void StandaloneWindow::bringForward()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void StandaloneWindow::addApplicationAction(QAction* action)
{
    applicationActions().emplace_back(action);
}

void StandaloneWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit willClose();
}
