/*
 * Records the notices the program sends through StandardAccessibility while a log lives, and reads
 * what readers would find in widget trees. The constructor marks a reader as connected and routes
 * each notice into record. The destructor removes that route before clearing the mark, so no
 * notice reaches a destroyed log. record copies what it needs at the moment of sending, so later
 * changes to an element do not alter the log.
 */
#include "support/AccessibleEventLog.h"

#include "views/kit/StandardAccessibility.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

namespace testsupport {

AccessibleEventLog::AccessibleEventLog()
{
    StandardAccessibility::assumeReaderConnected(true);
    StandardAccessibility::observeNotices([this](QAccessibleEvent& event) { record(event); });
}

AccessibleEventLog::~AccessibleEventLog()
{
    StandardAccessibility::observeNotices({});
    StandardAccessibility::assumeReaderConnected(false);
}

void AccessibleEventLog::record(QAccessibleEvent& event)
{
    Event kept;
    kept.type = event.type();
    kept.object = event.object();
    kept.child = event.child();
    // The interface may be null or no longer valid. Then role and name keep their defaults, NoRole
    // and an empty string.
    if (QAccessibleInterface* about = event.accessibleInterface(); about && about->isValid()) {
        kept.role = about->role();
        kept.name = about->text(QAccessible::Name);
    }
    m_events.push_back(std::move(kept));
}

std::vector<AccessibleEventLog::Event> AccessibleEventLog::ofType(QAccessible::Event type) const
{
    std::vector<Event> found;
    for (const Event& event : m_events)
        if (event.type == type)
            found.push_back(event);
    return found;
}

std::optional<AccessibleEventLog::Event> AccessibleEventLog::lastFocus() const
{
    // With no focus notice yet the result is nullopt; otherwise it is the most recent one.
    const std::vector<Event> focus = ofType(QAccessible::Focus);
    if (focus.empty())
        return std::nullopt;
    return focus.back();
}

namespace {
// A depth-first walk in child order that skips invisible children together with everything under
// them. A notification counts only when its direct parent is a status bar.
void collectAnnouncements(QAccessibleInterface* node, QStringList& said)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        if (child->role() == QAccessible::Notification && node->role() == QAccessible::StatusBar)
            said.append(child->text(QAccessible::Name));
        collectAnnouncements(child, said);
    }
}
} // namespace

void letReadersPresent(int ms)
{
    QElapsedTimer since;
    since.start();
    // The condition ends the wait once more than ms has passed, with events processed meanwhile.
    // The timeout of ms plus a minute only bounds the wait.
    QTest::qWaitFor([&] { return since.elapsed() > ms; }, ms + 60'000);
}

QStringList shownAnnouncements(QWidget* window)
{
    QStringList said;
    // A window with no accessible interface gives an empty list.
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        collectAnnouncements(root, said);
    return said;
}

QString heardOnArrival(QWidget* widget)
{
    QAccessibleInterface* element = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!element)
        return {};
    QStringList said;
    // Empty parts are skipped, so a widget with only a name gives just the name, with no trailing
    // space.
    for (const QAccessible::Text part : { QAccessible::Name, QAccessible::Description })
        if (const QString text = element->text(part); !text.isEmpty())
            said << text;
    return said.join(QLatin1Char(' '));
}

} // namespace testsupport
