#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;

// The card surface of the dashboard: a rounded rectangle with a light fill,
// a 1-point hairline border that fades from top to bottom and, in light
// appearance, a faint shadow below. Light and dark follow the widget's
// appearance (ViewTheme::isDark).
//
// As a container: put a layout on a CardFrame; its contents margins already
// keep children off the shadow band at the bottom.
//
//     auto* card = new CardFrame(12);
//     auto* layout = new QVBoxLayout(card);   // add your own padding
//
// Pieces that paint themselves call the static functions instead:
//
//     const QRectF surface = CardFrame::surfaceRect(rect());
//     CardFrame::paintSurface(p, surface, 12, ViewTheme::isDark(this));
//     p.setClipPath(CardFrame::shape(surface, 12));   // content cut at the corners
class CardFrame : public QWidget {
    Q_OBJECT
public:
    // Height of the band under the surface that holds the shadow.
    static constexpr int kShadowSpace = 2;

    explicit CardFrame(qreal cornerRadius = 12, QWidget* parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    // The opaque colour that lies right behind the card, for a card whose
    // contents are redrawn often (a gliding gauge, a chart): the card then
    // paints its whole rectangle itself, so what lies behind it is not drawn
    // again under each of those repaints. It looks the same as without.
    //
    //     card->setBackdrop([](const QWidget& card) { return windowColourBehind(card); });
    void setBackdrop(std::function<QColor(const QWidget&)> backdrop);
    bool hasBackdrop() const { return bool(m_backdrop); }

    // The surface inside a widget's rectangle (the band for the shadow left out).
    static QRectF surfaceRect(const QRectF& widgetRect);
    static QPainterPath shape(const QRectF& surface, qreal cornerRadius);
    // Shadow, fill and border of one card.
    static void paintSurface(QPainter& painter, const QRectF& surface, qreal cornerRadius, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_cornerRadius;
    std::function<QColor(const QWidget&)> m_backdrop;
};
