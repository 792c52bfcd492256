#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QAbstractScrollArea;
class QPainter;
#include <QWidget>

// The keyboard focus made visible: a rounded ring in the accent colour just
// outside whichever widget inside `scope` has the focus, drawn over what lies
// there, so that a control whose look is made of child widgets shows it too.
// It sits in the nearest ancestor of the widget that has room for it all
// (never outside the scope). The ring follows the focus and the moves of the
// widget and of the ancestors between; it is made the first time the focus
// enters the scope and costs nothing before.
//
//     m_focusRing = std::make_unique<FocusRing>(this);   // in a view's constructor
class FocusRing final : public QObject {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* scope);
    ~FocusRing() override;

    // The widget ringed now (null while the focus is outside the scope).
    QWidget* target() const { return m_target; }
    // The ring itself, while there is one (for tests).
    QWidget* ring() const;

    // How far the ring lies outside the widget, and how wide its line is.
    static constexpr int kMargin = 2;
    static constexpr double kLineWidth = 2.0;
    // The ring's corner radius around a widget of that height.
    static double radiusFor(int height);
    // The ring drawn by a widget itself, just inside `bounds` (for a widget
    // that has no room around it or paints its own focus).
    static void paintInside(QWidget& widget, const QRect& bounds);
    // The ring around a row that a list or table paints itself (the row the
    // keyboard is on): along `ring`, with that corner radius, in the accent
    // colour of the light or dark appearance. Leaves the painter's pen and
    // brush set to it.
    static void paintRow(QPainter& painter, bool dark, const QRectF& ring, qreal radius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focus);
    void place();
    void watch(QWidget* widget);
    void unwatchAll();

    QWidget* m_scope;
    QPointer<QWidget> m_target;
    // The target and the ancestors between it and the ring's parent.
    QList<QPointer<QWidget>> m_watched;
    QPointer<QWidget> m_ring;
};

// The keyboard focus made visible on a scroll area that holds it itself (so
// that the arrow and page keys scroll it): a ring just inside its edge, over
// its content, while it has the focus that the keyboard brought (a click
// on the content gives it the focus too, without a ring). The area is named for assistive
// technologies, which otherwise land on an element with no name.
//
//     new ScrollAreaFocusRing(m_scroll, QStringLiteral("Weekly Health Report"));
class ScrollAreaFocusRing final : public QObject {
    Q_OBJECT
public:
    ScrollAreaFocusRing(QAbstractScrollArea* area, const QString& accessibleName);

    // The ring itself (for tests).
    QWidget* ring() const { return m_ring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QAbstractScrollArea* m_area;
    QWidget* m_ring;
    // The keyboard brought the focus here last, not the pointer.
    bool m_byKeyboard = false;
};
