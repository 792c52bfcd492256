#include "platform/linux/LinuxStatusItem.h"

#include "platform/ReducedMotion.h"
#include "platform/linux/StatusItemToolTip.h"
#include "platform/linux/StatusItemWindow.h"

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
        m_toolTipWindow->setText(m_toolTipSource ? m_toolTipSource() : m_toolTip);
        m_toolTipWindow->showBelow(screenRect().toAlignedRect());
    });

    connect(m_window.get(), &StatusItemWindow::pointerEntered, this, [this] {
        m_toolTipDelay.start();
        emit hoverEntered();
    });
    connect(m_window.get(), &StatusItemWindow::pointerLeft, this, [this] {
        m_toolTipDelay.stop();
        m_toolTipWindow->hide();
        emit hoverExited();
    });
    connect(m_window.get(), &StatusItemWindow::pressed, this, [this] {
        m_toolTipDelay.stop();
        m_toolTipWindow->hide();
    });
    connect(m_window.get(), &StatusItemWindow::released, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            emit clicked(Click::left);
        else if (button == Qt::RightButton)
            emit clicked(Click::right);
    });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &LinuxStatusItem::place);

    m_window->resize(1, kBarHeight);
    place();
    m_window->show();
}

LinuxStatusItem::~LinuxStatusItem()
{
    stopFade();
}

void LinuxStatusItem::setTitle(const QImage& image, const QString& text, double width)
{
    m_titleText = text;
    m_titleWidth = width;
    m_window->setTitleImage(image, width);
}

void LinuxStatusItem::setChrome(const Chrome& chrome)
{
    m_window->setChrome(chrome);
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

void LinuxStatusItem::place()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = std::max(1, int(std::ceil(m_length)));
    if (!screen) {
        m_window->resize(width, kBarHeight);
        return;
    }
    if (m_watchedScreen != screen) {
        // Follow the primary screen's size as well as a change of screen.
        if (m_watchedScreen)
            disconnect(m_watchedScreen, nullptr, this, nullptr);
        m_watchedScreen = screen;
        connect(screen, &QScreen::geometryChanged, this, &LinuxStatusItem::place);
    }
    const QRect bounds = screen->geometry();
    m_window->setScreen(screen);
    m_window->setGeometry(bounds.x() + bounds.width() - kRightMargin - width, bounds.y(), width, kBarHeight);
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
    if (text.isEmpty())
        m_toolTipWindow->hide();
}

void LinuxStatusItem::refreshToolTip()
{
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
