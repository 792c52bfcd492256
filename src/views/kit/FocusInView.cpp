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
    , m_viewport(area->viewport())
    , m_content(area->widget())
{
    m_viewport->installEventFilter(this);
    if (m_content)
        m_content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_content && m_content->isAncestorOf(now))
            schedule();
    });
}

bool FocusInView::eventFilter(QObject* watched, QEvent* event)
{
    // The content laid out again, or the view made another size. The
    // content's children move once the event has been delivered: the focus
    // is looked at after it.
    const auto type = event->type();
    if ((watched == m_content && (type == QEvent::Resize || type == QEvent::LayoutRequest))
        || (watched == m_viewport && type == QEvent::Resize))
        schedule();
    return QObject::eventFilter(watched, event);
}

void FocusInView::schedule()
{
    const QWidget* focus = QApplication::focusWidget();
    if (m_pending || !focus || !m_content || !m_content->isAncestorOf(focus))
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &FocusInView::reveal, Qt::QueuedConnection);
}

void FocusInView::reveal()
{
    m_pending = false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_content || !m_viewport || !m_content->isAncestorOf(focus) || !focus->isVisible())
        return;
    // Already whole in view: nothing moves.
    const QRect shown(focus->mapTo(m_viewport, QPoint(0, 0)), focus->size());
    if (m_viewport->rect().contains(shown))
        return;
    m_area->ensureWidgetVisible(focus, kMargin, kMargin);
}
