#include "views/kit/AccessibleNotices.h"

#include "views/kit/AccessibleElement.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// Where a widget keeps the text of each kind last told to readers.
const char* toldProperty(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged: return "corvantaToldName";
    case QAccessible::DescriptionChanged: return "corvantaToldDescription";
    case QAccessible::ValueChanged: return "corvantaToldValue";
    default: return nullptr;
    }
}

// The text the notice is about, as readers will read it; none where it
// cannot be told (a value notice that carries no value).
std::optional<QString> toldText(QAccessibleEvent& event)
{
    switch (event.type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: {
        QAccessibleInterface* iface = event.accessibleInterface();
        if (!iface)
            return std::nullopt;
        return iface->text(event.type() == QAccessible::NameChanged ? QAccessible::Name : QAccessible::Description);
    }
    case QAccessible::ValueChanged:
        if (const auto* value = dynamic_cast<const QAccessibleValueChangeEvent*>(&event))
            return value->value().toString();
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Where a widget keeps when readers were last told of a change of its name
// or description.
const char* toldAtProperty(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::NameChanged: return "corvantaToldNameAt";
    case QAccessible::DescriptionChanged: return "corvantaToldDescriptionAt";
    default: return nullptr;
    }
}

// Whether the keyboard is on it: a widget that has the focus, a window of
// its own that has it.
bool atKeyboard(const QObject* object)
{
    if (object->isWidgetType())
        return static_cast<const QWidget*>(object)->hasFocus();
    return object->isWindowType() && QGuiApplication::focusWindow() == object;
}

qint64 now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// Changes held back from readers until the quiet time is over, or the
// keyboard comes to what changed; then they are told afresh, with the text of
// that moment.
class HeldNotices final : public QObject {
public:
    HeldNotices()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &HeldNotices::tellDue);
    }

    void hold(QObject* object, QAccessible::Event type, qint64 due)
    {
        const bool held = std::any_of(m_held.cbegin(), m_held.cend(), [&](const Held& h) {
            return h.object == object && h.type == type;
        });
        if (!held)
            m_held.append({ object, type, due });
        schedule();
    }

    // Everything held, told now.
    void tellAll()
    {
        tellWhere([](const Held&) { return true; });
    }

    // What is held of the object, told now.
    void tellNow(QObject* object)
    {
        tellWhere([object](const Held& held) { return held.object == object; });
    }

private:
    struct Held {
        QPointer<QObject> object;
        QAccessible::Event type;
        qint64 due;
    };

    // Takes what `chosen` picks out of what is held and tells it afresh.
    template <typename Choice>
    void tellWhere(Choice chosen)
    {
        QList<Held> telling;
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (chosen(*it)) {
                telling.append(*it);
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
        for (const Held& held : std::as_const(telling)) {
            if (!held.object || !QAccessible::isActive())
                continue;
            QAccessibleEvent event(held.object, held.type);
            QAccessible::updateAccessibility(&event);
        }
        schedule();
    }

    void tellDue()
    {
        const qint64 at = now();
        tellWhere([at](const Held& held) { return held.due <= at || !held.object; });
    }

    void schedule()
    {
        if (m_held.isEmpty()) {
            m_timer.stop();
            return;
        }
        qint64 due = m_held.first().due;
        for (const Held& held : std::as_const(m_held))
            due = std::min(due, held.due);
        m_timer.start(int(std::max<qint64>(0, due - now())));
    }

    QList<Held> m_held;
    QTimer m_timer;
};

HeldNotices& held()
{
    static HeldNotices* const notices = new HeldNotices;
    return *notices;
}

// How many LiveRefresh scopes are open.
int s_following = 0;

// Readers read a widget afresh as it shows: its next change is news at once.
void forgetToldTimes(QObject* object)
{
    object->setProperty(toldAtProperty(QAccessible::NameChanged), QVariant());
    object->setProperty(toldAtProperty(QAccessible::DescriptionChanged), QVariant());
}

// Set on a widget while readers take it to be showing: from the notice of
// its own show, or of its parent's, to the notice of its hide.
constexpr const char* kShownProperty = "corvantaShownToReaders";

// Whether readers are to be told that the widget shows. A widget shown with
// its parent tells nothing: Qt tells of the parent after its children, and
// readers read those as they come to them. It is shown with its parent when
// that is not yet shown to readers (a parent mid-way through its own show,
// or one that has never shown before).
bool admitShow(QWidget* widget)
{
    widget->setProperty(kShownProperty, true);
    const QWidget* parent = widget->parentWidget();
    return (widget->isWindow() || !parent || parent->property(kShownProperty).toBool())
        && AccessibleElements::isReachable(widget);
}

// Whether readers are to be told that the widget hides: not when it goes
// with its parent, whose own notice comes after (Qt has hidden the parent
// before its children).
bool admitHide(QWidget* widget)
{
    widget->setProperty(kShownProperty, false);
    forgetToldTimes(widget);
    const QWidget* parent = widget->parentWidget();
    return (widget->isWindow() || !parent || parent->isVisible()) && AccessibleElements::isReachable(widget);
}

// A reader that connects takes what shows then as shown.
class ShownWhenReadersConnect final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active || !qApp)
            return;
        for (QWidget* widget : QApplication::allWidgets())
            widget->setProperty(kShownProperty, widget->isVisible());
    }
};

QAccessible::UpdateHandler s_next = nullptr;

void update(QAccessibleEvent* event)
{
    // Without a reader, nothing is weighed (Qt sends some notices then too).
    if (QAccessible::isActive() && !AccessibleNotices::admit(*event))
        return;
    if (s_next) {
        s_next(event);
        return;
    }
    // Qt has already moved a table's cells for this notice, and would move
    // them again; the desktop's bridge of this Qt takes no notice of it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // On to the desktop's bridge, where it would have gone without this.
    const QAccessible::UpdateHandler own = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(own);
}

} // namespace

namespace AccessibleNotices {

LiveRefresh::LiveRefresh()
{
    ++s_following;
}

LiveRefresh::~LiveRefresh()
{
    --s_following;
}

void tellHeld()
{
    held().tellAll();
}

void install()
{
    static const bool installed = [] {
        s_next = QAccessible::installUpdateHandler(&update);
        static ShownWhenReadersConnect watch;
        QAccessible::installActivationObserver(&watch);
        watch.accessibilityActiveChanged(QAccessible::isActive());
        return true;
    }();
    (void)installed;
}

bool admit(QAccessibleEvent& event)
{
    QObject* object = event.object();
    if (!object)
        return true;
    auto* widget = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
    switch (event.type()) {
    case QAccessible::ObjectShow:
        if (!widget || event.child() >= 0)
            break;
        // Readers read a widget that shows as it is: its name and
        // description then are what they were told.
        if (QAccessibleInterface* iface = event.accessibleInterface()) {
            widget->setProperty(toldProperty(QAccessible::NameChanged), iface->text(QAccessible::Name));
            widget->setProperty(toldProperty(QAccessible::DescriptionChanged), iface->text(QAccessible::Description));
        }
        return admitShow(widget);
    case QAccessible::ObjectHide:
        return !widget || event.child() >= 0 || admitHide(widget);
    case QAccessible::ObjectDestroyed:
        return true;
    case QAccessible::Focus:
        // Readers arriving read what it shows now.
        held().tellNow(object);
        return true;
    default:
        break;
    }
    const char* told = toldProperty(event.type());
    if (widget && !widget->isVisible()) {
        // Readers read it afresh as it shows (its texts, states and items):
        // what they were told before says nothing of what they know then.
        if (told && event.child() < 0)
            widget->setProperty(told, QVariant());
        return false;
    }
    // Notices of items go on.
    if (!told || event.child() >= 0)
        return true;
    // Readers cannot come to it: what it shows, the element around it says.
    if (widget && !AccessibleElements::isReachable(widget))
        return false;
    const std::optional<QString> text = toldText(event);
    if (!text)
        return true;
    const QVariant before = object->property(told);
    if (before.isValid() && before.toString() == *text)
        return false;
    // A figure that changes at every sampling cycle, away from the keyboard:
    // readers are told of it once in a while, and at once when the keyboard
    // comes to it.
    if (const char* toldAt = toldAtProperty(event.type())) {
        const QVariant last = object->property(toldAt);
        if (s_following > 0 && !atKeyboard(object) && last.isValid() && now() - last.toLongLong() < kFigureQuietMs) {
            held().hold(object, event.type(), last.toLongLong() + kFigureQuietMs);
            return false;
        }
        object->setProperty(toldAt, now());
    }
    object->setProperty(told, *text);
    return true;
}

} // namespace AccessibleNotices
