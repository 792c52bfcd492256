#include "platform/linux/StatusItemWindow.h"

#include "common/ProcessNameText.h"
#include "platform/linux/StatusItemAccessible.h"

#include <QAccessible>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QSurfaceFormat>

#include <algorithm>

namespace {
// The X11 window type the xcb platform reads from this property when it
// creates the window (bit 0x4 = _NET_WM_WINDOW_TYPE_DOCK).
constexpr const char* kXcbWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr int kXcbDockType = 0x4;
} // namespace

StatusItemWindow::StatusItemWindow()
{
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setTitle(QStringLiteral("Corvanta"));
    QSurfaceFormat format = requestedFormat();
    format.setAlphaBufferSize(8);
    setFormat(format);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setProperty(kXcbWindowTypeProperty, kXcbDockType);
    // A plain window has no accessible interface of its own.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&StatusItemAccessible::factory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

QString StatusItemWindow::accessibleName() const
{
    const QString name = m_accessibleName ? m_accessibleName() : QString();
    // The tip names processes set off for the screen; readers get them alone.
    return ProcessNameText::forReaders(name.isEmpty() ? title() : name);
}

QAccessibleInterface* StatusItemWindow::accessibleRoot() const
{
    // What the application's accessible children are made of.
    return QAccessible::queryAccessibleInterface(const_cast<StatusItemWindow*>(this));
}

void StatusItemWindow::announceNameChange()
{
    if (!QAccessible::isActive())
        return;
    QString name = accessibleName();
    if (name == m_announcedName)
        return;
    m_announcedName = std::move(name);
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusItemWindow::click(Qt::MouseButton button)
{
    emit pressed();
    emit released(button);
}

void StatusItemWindow::setTitleImage(const QImage& image, double width)
{
    // The same picture again needs no repaint.
    if (width == m_titleWidth && image.devicePixelRatio() == m_image.devicePixelRatio() && image == m_image)
        return;
    m_image = image;
    m_titleWidth = width;
    repaintSoon();
}

void StatusItemWindow::setChrome(const StatusItem::Chrome& chrome)
{
    if (chrome == m_chrome)
        return;
    m_chrome = chrome;
    repaintSoon();
}

void StatusItemWindow::repaintSoon()
{
    // Painted once the changes of this turn of the event loop are in, rather
    // than from an update request: that comes from a timer of its own a few
    // milliseconds later, which would wake the program once more each time
    // the title changes.
    if (m_repaintPending)
        return;
    m_repaintPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_repaintPending)
                return; // painted meanwhile
            m_repaintPending = false;
            if (!isExposed())
                return; // painted when shown
            QPaintEvent paint(QRect(QPoint(0, 0), size()));
            QCoreApplication::sendEvent(this, &paint);
        },
        Qt::QueuedConnection);
}

bool StatusItemWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        emit pointerEntered();
        break;
    case QEvent::Leave:
        emit pointerLeft();
        break;
    default:
        break;
    }
    return QRasterWindow::event(event);
}

const QImage& StatusItemWindow::chromeImage(const QSize& pixels, qreal ratio)
{
    // The width follows the title, which often goes back and forth between
    // two or three widths as a figure gains or loses a digit: the chrome is
    // kept for each of the last few sizes. Drawing it fills an antialiased
    // path, which the raster engine hands to worker threads.
    if (const ChromeImage* kept = m_chromeImages.find([&](const ChromeImage& c) {
            return c.image.size() == pixels && c.image.devicePixelRatio() == ratio && c.chrome == m_chrome;
        }))
        return kept->image;
    ChromeImage drawn { QImage(pixels, QImage::Format_ARGB32_Premultiplied), m_chrome };
    drawn.image.setDevicePixelRatio(ratio);
    drawn.image.fill(Qt::transparent);
    {
        QPainter chromePainter(&drawn.image);
        paintChrome(chromePainter, QSizeF(size()), m_chrome);
    }
    return m_chromeImages.add(std::move(drawn)).image;
}

void StatusItemWindow::paintEvent(QPaintEvent*)
{
    m_repaintPending = false;
    // The rounded chrome is drawn once per size, scale and look, then copied.
    const qreal ratio = devicePixelRatio();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QImage& chrome = chromeImage(pixels, ratio);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), chrome);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    paintTitle(painter, QSizeF(size()), m_image, m_titleWidth);
}

void StatusItemWindow::paintButton(QPainter& painter, const QSizeF& size, const StatusItem::Chrome& chrome,
                                   const QImage& title, double titleWidth)
{
    paintChrome(painter, size, chrome);
    paintTitle(painter, size, title, titleWidth);
}

void StatusItemWindow::paintChrome(QPainter& painter, const QSizeF& size, const StatusItem::Chrome& chrome)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), size);
    const double inset = chrome.borderWidth / 2.0;
    QPainterPath shape;
    shape.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), chrome.cornerRadius, chrome.cornerRadius);
    painter.fillPath(shape, chrome.background);
    if (chrome.borderWidth > 0) {
        painter.setPen(QPen(chrome.border, chrome.borderWidth));
        painter.drawPath(shape);
    }
    painter.restore();
}

void StatusItemWindow::paintTitle(QPainter& painter, const QSizeF& size, const QImage& title, double titleWidth)
{
    const QRectF bounds(QPointF(0, 0), size);
    if (!title.isNull()) {
        // The title sits in the middle of the button, like a button's title.
        const QSizeF imageSize = QSizeF(title.size()) / title.devicePixelRatio();
        const QPointF origin((bounds.width() - titleWidth) / 2.0, (bounds.height() - imageSize.height()) / 2.0);
        painter.drawImage(QRectF(origin, imageSize), title);
    }
}

void StatusItemWindow::mousePressEvent(QMouseEvent* event)
{
    emit pressed();
    event->accept();
}

void StatusItemWindow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!QRectF(QPointF(0, 0), QSizeF(size())).contains(event->position()))
        return;
    emit released(event->button());
}
