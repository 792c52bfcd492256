#include "app/StandaloneWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <vector>

namespace {
std::vector<QPointer<QAction>>& applicationActions()
{
    static std::vector<QPointer<QAction>> actions;
    return actions;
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

void StandaloneWindow::centre()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void StandaloneWindow::fillPrimaryScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        centre();
        return;
    }
    // The frame, decorations included, covers the usable area.
    if (!windowHandle())
        create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(screen->availableGeometry().marginsRemoved(frame));
    update();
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
