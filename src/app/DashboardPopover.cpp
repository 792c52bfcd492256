#include "app/DashboardPopover.h"

#include "app/AppAppearance.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kGap = 4;
constexpr int kScreenMargin = 4;
} // namespace

DashboardPopover::DashboardPopover(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Corvanta"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    qApp->installEventFilter(this);
}

DashboardPopover::~DashboardPopover()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void DashboardPopover::setContent(QWidget* content)
{
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
}

void DashboardPopover::setContentSize(const QSizeF& size)
{
    m_contentSize = size;
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    setFixedSize(pixels);
    if (isVisible() && !m_anchor.isEmpty())
        showRelativeTo(m_anchor);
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
    show();
    raise();
}

void DashboardPopover::performClose()
{
    if (!isVisible())
        return;
    hide();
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
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        // Focus went to another window: one of ours that belongs to the
        // popover keeps it open, anything else closes it.
        // A press on the anchor is left to the status item, which toggles.
        QWidget* active = QApplication::activeWindow();
        const bool pressOnAnchor = QGuiApplication::mouseButtons() != Qt::NoButton
            && m_anchor.contains(QPointF(QCursor::pos()));
        if ((!active || !ownsWidget(active)) && !pressOnAnchor)
            performClose();
    }
    return QWidget::event(event);
}

bool DashboardPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        // Only presses on our own widgets reach this filter; presses on the
        // status item's window are its own business (it toggles the popover).
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && !ownsWidget(widget)) {
            const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
            if (!m_anchor.contains(global))
                performClose();
        }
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
