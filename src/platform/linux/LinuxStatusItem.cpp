#include "platform/linux/LinuxStatusItem.h"

#include "platform/ReducedMotion.h"
#include "platform/linux/StatusItemToolTip.h"
#include "platform/linux/StatusItemPlacement.h"
#include "platform/linux/StatusItemWindow.h"
#include "platform/linux/X11Desktop.h"

#include <QCursor>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr int kRightMargin = 6;
constexpr int kToolTipDelayMs = 700;

// The two standard timing curves as cubic Béziers from (0,0) to (1,1).
QEasingCurve curveFor(StatusItem::Timing timing)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    if (timing == StatusItem::Timing::easeIn)
        curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
    else
        curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

LinuxStatusItem::LinuxStatusItem(QObject* parent)
    : StatusItem(parent)
    , m_window(std::make_unique<StatusItemWindow>())
    , m_toolTipWindow(std::make_unique<StatusItemToolTip>())
{
    m_toolTipDelay.setSingleShot(true);
    m_toolTipDelay.setInterval(kToolTipDelayMs);
    connect(&m_toolTipDelay, &QTimer::timeout, this, [this] {
        // The pointer may have gone without a leave (a menu held it).
        if (m_toolTipSuppressed || !m_window->geometry().contains(QCursor::pos()))
            return;
        m_toolTipWindow->setText(m_toolTipSource ? m_toolTipSource() : m_toolTip);
        m_toolTipWindow->showBelow(screenRect().toAlignedRect());
    });

    connect(m_window.get(), &StatusItemWindow::pointerEntered, this, [this] {
        // The desktop reports the pointer entering again when the item
        // changes its width under it, the dashboard open below.
        if (!m_toolTipSuppressed)
            m_toolTipDelay.start();
        emit hoverEntered();
    });
    connect(m_window.get(), &StatusItemWindow::pointerLeft, this, [this] {
        hideToolTip();
        emit hoverExited();
    });
    connect(m_window.get(), &StatusItemWindow::pressed, this, &LinuxStatusItem::hideToolTip);
    connect(m_window.get(), &StatusItemWindow::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            emit clicked(Click::left);
        else if (button == Qt::RightButton)
            emit clicked(Click::right);
    });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &LinuxStatusItem::placeSoon);
    connect(qApp, &QGuiApplication::screenAdded, this, &LinuxStatusItem::placeSoon);
    connect(qApp, &QGuiApplication::screenRemoved, this, &LinuxStatusItem::placeSoon);

    m_window->setAccessibleNameSource([this] { return toolTip(); });
    // Placing it, the title's width and the window manager all move the
    // window: one report once they are in.
    for (auto changed : { &QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged })
        connect(m_window.get(), changed, this, &LinuxStatusItem::reportMoveSoon);
    connect(m_window.get(), &QWindow::visibleChanged, this, &LinuxStatusItem::reportMoveSoon);

    m_window->resize(1, kBarHeight);
    m_x11 = X11Desktop::forWindow(m_window.get());
    if (m_x11)
        connect(m_x11.get(), &X11Desktop::strutsChanged, this, &LinuxStatusItem::placeSoon);
    place();
    m_window->show();
}

LinuxStatusItem::~LinuxStatusItem()
{
    stopFade();
    // The strip goes with the item.
    if (m_x11)
        m_x11->reserve(std::nullopt);
}

void LinuxStatusItem::setTitle(const QImage& image, const QString& text, double width)
{
    m_titleText = text;
    m_titleWidth = width;
    m_window->setTitleImage(image, width);
}

void LinuxStatusItem::setChrome(const Chrome& chrome)
{
    m_chrome = chrome;
    applyChrome();
}

void LinuxStatusItem::applyChrome()
{
    Chrome shown = m_chrome;
    if (m_squareCorners)
        shown.cornerRadius = 0;
    m_window->setChrome(shown);
}

void LinuxStatusItem::setLength(double length)
{
    // Set with every title: the window moves only when its length changed
    // (a change of screen places it on its own).
    const double clamped = std::max(0.0, length);
    if (clamped == m_length && m_placed)
        return;
    m_length = clamped;
    m_placed = true;
    place();
}

void LinuxStatusItem::reportMoveSoon()
{
    if (m_moveReportPending)
        return;
    m_moveReportPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_moveReportPending = false;
            const QRectF rect = screenRect();
            if (rect == m_reportedRect)
                return;
            m_reportedRect = rect;
            emit screenRectChanged();
        },
        Qt::QueuedConnection);
}

void LinuxStatusItem::pointerLeftUnseen()
{
    hideToolTip();
}

void LinuxStatusItem::hideToolTip()
{
    m_toolTipDelay.stop();
    m_toolTipWindow->hide();
}

void LinuxStatusItem::setToolTipSuppressed(bool suppressed)
{
    StatusItem::setToolTipSuppressed(suppressed);
    if (suppressed)
        hideToolTip();
}

void LinuxStatusItem::placeSoon()
{
    // Windows and panels often change several things at once: the item is
    // placed once they are all in.
    if (m_placePending)
        return;
    m_placePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_placePending)
                place();
        },
        Qt::QueuedConnection);
}

namespace {

// The X server counts in device pixels; Qt scales each screen's contents
// about the screen's top left corner.
QRect toNative(const QRect& rect, const QScreen* screen)
{
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    const QPoint topLeft = origin + (rect.topLeft() - origin) * ratio;
    const QPoint end = origin + (rect.topLeft() + QPoint(rect.width(), rect.height()) - origin) * ratio;
    return QRect(topLeft, end - QPoint(1, 1));
}

QRect fromNative(const QRect& rect, const QScreen* screen)
{
    const QPoint origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    // Inward: the result lies within the native rectangle.
    const auto inward = [&](int native, int o, bool up) {
        const double logical = (native - o) / ratio;
        return o + int(up ? std::ceil(logical - 1e-9) : std::floor(logical + 1e-9));
    };
    const QPoint topLeft(inward(rect.left(), origin.x(), true), inward(rect.top(), origin.y(), true));
    const QPoint end(inward(rect.right() + 1, origin.x(), false), inward(rect.bottom() + 1, origin.y(), false));
    return QRect(topLeft, end - QPoint(1, 1));
}

} // namespace

QRect LinuxStatusItem::workArea(QScreen* screen)
{
    if (!m_x11)
        return screen->availableGeometry();
    // The screen's usable area as the window manager reports it holds the
    // item's own strip, which would push the item down by its own height
    // each time: the area comes from the other windows' struts alone.
    const QRect native = toNative(screen->geometry(), screen);
    return fromNative(StatusItemPlacement::workArea(native, m_x11->rootSize(), m_x11->otherStruts()), screen);
}

void LinuxStatusItem::place()
{
    m_placePending = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = std::max(1, int(std::ceil(m_length)));
    if (!screen) {
        m_window->resize(width, kBarHeight);
        return;
    }
    if (m_watchedScreen != screen) {
        // Follow the primary screen's size and usable area as well as a
        // change of screen.
        if (m_watchedScreen)
            disconnect(m_watchedScreen, nullptr, this, nullptr);
        m_watchedScreen = screen;
        connect(screen, &QScreen::geometryChanged, this, &LinuxStatusItem::placeSoon);
        connect(screen, &QScreen::availableGeometryChanged, this, &LinuxStatusItem::placeSoon);
    }
    // Looked at whenever the desktop changes around the item.
    const bool square = m_x11 && !m_x11->compositorRuns();
    if (square != m_squareCorners) {
        m_squareCorners = square;
        applyChrome();
    }
    const QRect rect = StatusItemPlacement::itemRect(workArea(screen), QSize(width, kBarHeight), kRightMargin);
    m_window->setScreen(screen);
    m_window->setGeometry(rect);
    if (m_x11) {
        QList<QRect> screens;
        for (const QScreen* each : QGuiApplication::screens())
            screens.append(toNative(each->geometry(), each));
        m_x11->reserve(StatusItemPlacement::reservation(toNative(rect, screen), screens));
    }
}

void LinuxStatusItem::applyAlpha(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    m_window->setOpacity(m_alpha);
}

void LinuxStatusItem::setAlpha(double alpha)
{
    stopFade();
    applyAlpha(alpha);
}

void LinuxStatusItem::stopFade()
{
    if (m_fade) {
        m_fade->disconnect(this);
        m_fade->stop();
        m_fade->deleteLater();
    }
    // An interrupted fade still reports its end, so whoever waits on it goes on.
    if (auto finished = std::exchange(m_fadeFinished, {}))
        QMetaObject::invokeMethod(this, std::move(finished), Qt::QueuedConnection);
}

void LinuxStatusItem::animateAlpha(double target, double seconds, Timing timing, std::function<void()> finished)
{
    stopFade();
    m_fadeFinished = std::move(finished);
    auto* fade = new QVariantAnimation(this);
    fade->setStartValue(m_alpha);
    fade->setEndValue(std::clamp(target, 0.0, 1.0));
    fade->setDuration(std::max(0, int(std::lround(seconds * 1000.0))));
    fade->setEasingCurve(curveFor(timing));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { applyAlpha(value.toDouble()); });
    connect(fade, &QVariantAnimation::finished, this, [this, fade] {
        applyAlpha(fade->endValue().toDouble());
        fade->deleteLater();
        m_fade.clear();
        if (auto done = std::exchange(m_fadeFinished, {}))
            QMetaObject::invokeMethod(this, std::move(done), Qt::QueuedConnection);
    });
    m_fade = fade;
    fade->start();
}

void LinuxStatusItem::setToolTip(const QString& text)
{
    m_toolTip = text;
    m_toolTipWindow->setText(text);
    m_window->announceNameChange();
    if (text.isEmpty())
        m_toolTipWindow->hide();
}

void LinuxStatusItem::refreshToolTip()
{
    m_window->announceNameChange();
    if (m_toolTipSource && m_toolTipWindow->isVisible())
        m_toolTipWindow->setText(m_toolTipSource());
}

QRectF LinuxStatusItem::screenRect() const
{
    if (!m_window->isVisible() || !m_window->screen())
        return {};
    return QRectF(m_window->geometry());
}

qreal LinuxStatusItem::devicePixelRatio() const
{
    return m_window->devicePixelRatio();
}

bool LinuxStatusItem::prefersReducedMotion() const
{
    return ReducedMotion::preferred();
}
