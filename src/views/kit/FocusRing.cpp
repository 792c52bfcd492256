#include "views/kit/FocusRing.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/PillButton.h"
#include "views/kit/ViewTheme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QPainter>

#include <algorithm>

namespace {

// The ring's widget. A focus frame to Qt: it takes no clicks, no focus, no
// place in its parent's layout and no place in the accessible tree. Around a
// widget it lies just outside it; over a scroll area, just inside its edge.
class RingWidget final : public QFocusFrame {
public:
    enum class Place { around, inside };
    RingWidget(QWidget* parent, Place place) : QFocusFrame(parent), m_place(place) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inset = FocusRing::kLineWidth / 2;
        const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        const double radius = m_place == Place::inside
            ? 4.0
            : FocusRing::radiusFor(height() - 2 * FocusRing::kMargin) + FocusRing::kMargin - inset;
        painter.setPen(QPen(ViewTheme::color(this, NamedColor::Accent, 0.8), FocusRing::kLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius, radius);
    }

private:
    Place m_place;
};

// Widgets of the kit that draw their own ring inside their frame.
bool drawsOwnRing(const QWidget* widget)
{
    return qobject_cast<const PillButton*>(widget) != nullptr;
}

} // namespace

FocusRing::FocusRing(QWidget* scope) : QObject(scope), m_scope(scope)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

FocusRing::~FocusRing()
{
    delete m_ring;
}

QWidget* FocusRing::ring() const
{
    return m_ring;
}

double FocusRing::radiusFor(int height)
{
    return std::clamp(height * 0.3, 3.0, 10.0);
}

void FocusRing::paintInside(QWidget& widget, const QRect& bounds)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = kLineWidth / 2;
    const double radius = radiusFor(bounds.height());
    painter.setPen(QPen(ViewTheme::color(&widget, NamedColor::Accent, 0.8), kLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(bounds).adjusted(inset, inset, -inset, -inset), radius, radius);
}

void FocusRing::paintRow(QPainter& painter, bool dark, const QRectF& ring, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ViewTheme::color(NamedColor::Accent, dark), kLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, radius, radius);
}

void FocusRing::follow(QWidget* focus)
{
    QWidget* target = focus && m_scope->isAncestorOf(focus) && !drawsOwnRing(focus) ? focus : nullptr;
    m_target = target;
    place();
}

void FocusRing::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    m_watched.append(widget);
}

void FocusRing::unwatchAll()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_watched))
        if (widget)
            widget->removeEventFilter(this);
    m_watched.clear();
}

void FocusRing::place()
{
    unwatchAll();
    if (!m_target || !m_target->parentWidget()) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    watch(m_target);
    if (!m_target->isVisible()) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    // Up to the first ancestor with room for the whole ring.
    QRect frame = m_target->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin);
    QWidget* parent = m_target->parentWidget();
    while (parent != m_scope && !parent->rect().contains(frame) && parent->parentWidget() && !parent->isWindow()) {
        watch(parent);
        frame.translate(parent->pos());
        parent = parent->parentWidget();
    }
    if (!m_ring)
        m_ring = new RingWidget(parent, RingWidget::Place::around);
    else if (m_ring->parentWidget() != parent)
        m_ring->setParent(parent);
    m_ring->setGeometry(frame);
    m_ring->raise();
    m_ring->show();
    m_ring->update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (m_watched.contains(qobject_cast<QWidget*>(watched))) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange: place(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

ScrollAreaFocusRing::ScrollAreaFocusRing(QAbstractScrollArea* area, const QString& accessibleName)
    : QObject(area), m_area(area), m_ring(new RingWidget(area, RingWidget::Place::inside))
{
    if (area->accessibleName().isEmpty())
        AccessibleElements::setName(area, accessibleName);
    m_ring->hide();
    area->installEventFilter(this);
}

void ScrollAreaFocusRing::place()
{
    // Over the visible content, inside any frame the area draws.
    m_ring->setGeometry(m_area->viewport()->geometry());
    m_ring->raise();
}

bool ScrollAreaFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // A click on the content gives the area the focus too; the ring
            // is for the keyboard. The focus coming back with its window, or
            // handed on by a page that changed, keeps what brought it.
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason: m_byKeyboard = true; break;
            case Qt::MouseFocusReason: m_byKeyboard = false; break;
            default: break;
            }
            if (m_byKeyboard) {
                place();
                m_ring->show();
            }
            break;
        case QEvent::FocusOut: m_ring->hide(); break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (m_ring->isVisible())
                place();
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
