/*
 * Installs a filter on an item view's viewport that takes mouse presses, releases and double
 * clicks of every button but the left from the view, so they select nothing there. The filter is a
 * child of the view and goes with it.
 */
#include "views/kit/PrimaryButtonRows.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace {

class OtherButtonsPassOver final : public QObject {
public:
    explicit OtherButtonsPassOver(QAbstractItemView* view) : QObject(view) { view->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Returning true keeps the viewport from seeing the event, and the ignore flag lets Qt
            // offer the mouse event to the parent widgets.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                // Not taken: it goes on to the widgets around the view.
                event->ignore();
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PrimaryButtonRows::apply(QAbstractItemView* view)
{
    new OtherButtonsPassOver(view);
}
