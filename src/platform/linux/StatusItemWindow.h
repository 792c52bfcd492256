#pragma once

#include "common/RecentlyUsed.h"
#include "platform/StatusItem.h"

#include <QImage>
#include <QRasterWindow>

#include <functional>
#include <optional>

class QPainter;

// The status item's own window: frameless, above other windows, never taking
// the keyboard focus, a dock window on X11. It paints the chrome and the
// title and reports the pointer and the buttons. Assistive technologies see
// it as a push button (StatusItemAccessible).
class StatusItemWindow final : public QRasterWindow {
    Q_OBJECT
public:
    StatusItemWindow();

    void setTitleImage(const QImage& image, double width);
    void setChrome(const StatusItem::Chrome& chrome);

    // What assistive technologies read as the button's name, asked for only
    // when one does.
    void setAccessibleNameSource(std::function<QString()> source) { m_accessibleName = std::move(source); }
    QString accessibleName() const;
    // Tells a connected assistive technology that the name has changed:
    // nothing while none is connected, nor when the name reads as the last
    // one told (the title is refreshed every cycle, mostly with the same
    // figures, and each notice costs a reader a round of questions).
    void announceNameChange();
    // A click without the pointer: pressed, then released over the button.
    void click(Qt::MouseButton button);
    QAccessibleInterface* accessibleRoot() const override;

    // Draws the button: the chrome over the whole size, the title image in
    // the middle (`titleWidth` wide).
    static void paintButton(QPainter& painter, const QSizeF& size, const StatusItem::Chrome& chrome,
                            const QImage& title, double titleWidth);
    static void paintChrome(QPainter& painter, const QSizeF& size, const StatusItem::Chrome& chrome);
    static void paintTitle(QPainter& painter, const QSizeF& size, const QImage& title, double titleWidth);

signals:
    void pointerEntered();
    void pointerLeft();
    void pressed();
    void released(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void repaintSoon();

    QImage m_image;
    std::function<QString()> m_accessibleName;
    std::optional<QString> m_announcedName;
    bool m_repaintPending = false;
    double m_titleWidth = 0;
    StatusItem::Chrome m_chrome;
    // The chrome drawn for the last few sizes, the latest first.
    struct ChromeImage {
        QImage image;
        StatusItem::Chrome chrome;
    };
    const QImage& chromeImage(const QSize& pixels, qreal ratio);
    RecentlyUsed<ChromeImage> m_chromeImages { 4 };
};
