#include "views/kit/MenuOpening.h"

#include "views/kit/StandardAccessibility.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWindow>

namespace {

const char* const kByPointer = "corvantaMenuOpenedByPointer";
const char* const kWatched = "corvantaMenuStartsOnCurrentItem";

bool choosable(const QAction* action)
{
    return !action->isSeparator() && action->isVisible() && action->isEnabled();
}

QAction* firstChoosable(const QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (choosable(action))
            return action;
    return nullptr;
}

// The chosen entry of a group of choices, else the first entry.
QAction* currentItem(const QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        const QActionGroup* group = action->actionGroup();
        if (choosable(action) && action->isChecked() && group && group->isExclusive())
            return action;
    }
    return firstChoosable(menu);
}

void highlightCurrentItem(QMenu* menu)
{
    if (!menu->isVisible())
        return;
    QAction* target = currentItem(menu);
    QAction* active = menu->activeAction();
    // Highlighted already: by the keyboard that opened a submenu on its
    // first entry (which may give way to the chosen one), or by the user.
    if (!target || target == active || (active && active != firstChoosable(menu)))
        return;
    if (target->menu()) {
        // Highlighting an entry that holds a submenu would open it: the
        // arrow key that highlights an entry without opening it does.
        if (!active) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &down);
        }
        return;
    }
    menu->setActiveAction(target);
}

// Tells readers again that the menu's highlighted item has the focus.
void sayHighlightedItem(QMenu* menu)
{
    QAction* active = menu->activeAction();
    if (!menu->isVisible() || !active)
        return;
    QAccessibleEvent focus(menu, QAccessible::Focus);
    focus.setChild(static_cast<int>(menu->actions().indexOf(active)));
    StandardAccessibility::notify(focus);
}

class OpeningWatch final : public QObject {
public:
    explicit OpeningWatch(QMenu* menu) : QObject(menu), m_menu(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_menu) {
            // The window the menu opened from loses the keyboard to it a
            // moment after it opened, and Qt tells readers of that as of the
            // window being activated (it still counts as the active one):
            // they read the window after the item. The item once more, so
            // that they end on it.
            const bool focusChange = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
            const auto* window = qobject_cast<QWindow*>(watched);
            if (focusChange && window && window->type() != Qt::Popup && !m_sayAgainQueued) {
                m_sayAgainQueued = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_sayAgainQueued = false;
                        sayHighlightedItem(m_menu);
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
        if (event->type() == QEvent::Hide && m_watchingWindows) {
            qApp->removeEventFilter(this);
            m_watchingWindows = false;
        }
        if (event->type() == QEvent::Show) {
            auto* menu = static_cast<QMenu*>(watched);
            const bool byPointer
                = QGuiApplication::mouseButtons() != Qt::NoButton || menu->property(kByPointer).toBool();
            menu->setProperty(kByPointer, QVariant());
            if (StandardAccessibility::isReaderConnected() && !m_watchingWindows) {
                qApp->installEventFilter(this);
                m_watchingWindows = true;
            }
            if (!byPointer || StandardAccessibility::isReaderConnected()) {
                // Once the opening is done: a submenu opened from the
                // keyboard has its first entry highlighted by then.
                QMetaObject::invokeMethod(
                    menu, [menu = QPointer<QMenu>(menu)] {
                        if (menu)
                            highlightCurrentItem(menu);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMenu* m_menu;
    bool m_watchingWindows = false;
    bool m_sayAgainQueued = false;
};

void watch(QMenu* menu)
{
    if (menu->property(kWatched).toBool())
        return;
    menu->setProperty(kWatched, true);
    new OpeningWatch(menu);
}

} // namespace

void MenuOpening::startOnCurrentItem(QMenu* menu)
{
    watch(menu);
    for (QMenu* submenu : menu->findChildren<QMenu*>())
        watch(submenu);
}

void MenuOpening::nextOpeningByPointer(QMenu* menu)
{
    menu->setProperty(kByPointer, true);
}
