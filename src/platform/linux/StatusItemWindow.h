#pragma once

#include "platform/StatusItem.h"

#include <QImage>
#include <QRasterWindow>
#include <vector>

class QPainter;

// The status item's own window: frameless, above other windows, never taking
// the keyboard focus, a dock window on X11. It paints the chrome and the
// title and reports the pointer and the buttons.
class StatusItemWindow final : public QRasterWindow {
    Q_OBJECT
public:
    StatusItemWindow();

    void setTitleImage(const QImage& image, double width);
    void setChrome(const StatusItem::Chrome& chrome);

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
    bool m_repaintPending = false;
    double m_titleWidth = 0;
    StatusItem::Chrome m_chrome;
    // The chrome drawn for the last few sizes, the latest first.
    struct ChromeImage {
        QImage image;
        StatusItem::Chrome chrome;
    };
    static constexpr std::size_t kKeptChromes = 4;
    const QImage& chromeImage(const QSize& pixels, qreal ratio);
    std::vector<ChromeImage> m_chromeImages;
};
