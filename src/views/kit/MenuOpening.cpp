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

// While a watched menu is open with a reader connected: the window the menu
// opened from loses the keyboard to it a moment after it opened, and Qt
// tells readers of that as of the window being activated (it still counts as
// the active one): they read the window after the item. The highlighted item
// of the menu open on top once more, so that they end on it. One watcher for
// all open menus (a submenu and its parents), gone once none is open.
class WindowFocusWatch final : public QObject {
public:
    static void start()
    {
        if (!s_watch) {
            s_watch = new WindowFocusWatch(qApp);
            qApp->installEventFilter(s_watch);
        }
    }
    static void stopUnlessAMenuIsOpen()
    {
        if (!s_watch || QApplication::activePopupWidget())
            return;
        qApp->removeEventFilter(s_watch);
        s_watch->deleteLater();
        s_watch = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool focusChange = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
        const auto* window = focusChange ? qobject_cast<QWindow*>(watched) : nullptr;
        if (window && !QApplication::activePopupWidget()) {
            stopUnlessAMenuIsOpen();
            return false;
        }
        if (window && window->type() != Qt::Popup && !m_sayAgainQueued) {
            m_sayAgainQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_sayAgainQueued = false;
                    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                        sayHighlightedItem(menu);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    using QObject::QObject;

    inline static QPointer<WindowFocusWatch> s_watch;
    bool m_sayAgainQueued = false;
};

class OpeningWatch final : public QObject {
public:
    explicit OpeningWatch(QMenu* menu) : QObject(menu) { menu->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt has taken a menu that hides off its list of open ones by now.
        if (event->type() == QEvent::Hide)
            WindowFocusWatch::stopUnlessAMenuIsOpen();
        if (event->type() == QEvent::Show) {
            auto* menu = static_cast<QMenu*>(watched);
            const bool byPointer
                = QGuiApplication::mouseButtons() != Qt::NoButton || menu->property(kByPointer).toBool();
            menu->setProperty(kByPointer, QVariant());
            if (StandardAccessibility::isReaderConnected())
                WindowFocusWatch::start();
            if (!byPointer || StandardAccessibility::isReaderConnected()) {
                // Once the opening is done: a submenu opened from the
                // keyboard has its first entry highlighted by then.
                QMetaObject::invokeMethod(menu, [menu] { highlightCurrentItem(menu); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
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
