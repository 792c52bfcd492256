#include "views/kit/FocusInView.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>

namespace {
// Room left between the widget and the edge it is brought to, as Tab leaves.
constexpr int kMargin = 50;
} // namespace

FocusInView::FocusInView(QScrollArea* area)
    : QObject(area)
    , m_area(area)
{
    m_area->viewport()->installEventFilter(this);
    if (QWidget* content = m_area->widget())
        content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const QWidget* content = m_area->widget();
        if (now && content && content->isAncestorOf(now))
            schedule();
    });
}

bool FocusInView::eventFilter(QObject* watched, QEvent* event)
{
    // The content laid out again, or the view made another size. The
    // content's children move once the event has been delivered: the focus
    // is looked at after it.
    const auto type = event->type();
    if ((watched == m_area->widget() && (type == QEvent::Resize || type == QEvent::LayoutRequest))
        || (watched == m_area->viewport() && type == QEvent::Resize))
        schedule();
    return QObject::eventFilter(watched, event);
}

void FocusInView::schedule()
{
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* content = m_area->widget();
    if (m_pending || !focus || !content || !content->isAncestorOf(focus))
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &FocusInView::reveal, Qt::QueuedConnection);
}

void FocusInView::reveal()
{
    m_pending = false;
    QWidget* focus = QApplication::focusWidget();
    const QWidget* content = m_area->widget();
    if (!focus || !content || !content->isAncestorOf(focus) || !focus->isVisible())
        return;
    // Already whole in view: nothing moves.
    const QWidget* viewport = m_area->viewport();
    const QRect shown(focus->mapTo(viewport, QPoint(0, 0)), focus->size());
    if (viewport->rect().contains(shown))
        return;
    m_area->ensureWidgetVisible(focus, kMargin, kMargin);
}
