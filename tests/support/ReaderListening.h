#pragma once

// A screen reader listening, as far as the program can tell: Qt's
// accessibility turned on, as the desktop's accessibility bus turns it on
// when a reader starts, and every accessible event the program sends
// recorded where the bus bridge would have sent it on: those that the
// program lets through to readers (AccessibleNotices). While one lives,
// QAccessible::isActive() is true and the program pays what it pays with a
// reader connected.
//
// Header-only and free of test frameworks, so benchmarks can use it too.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMetaEnum>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "views/kit/AccessibleNotices.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <vector>

namespace testsupport {

class ReaderListening {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString className;
        QString objectName;
        int child = -1;
        QString name; // the element's name when it was sent
    };

    ReaderListening()
    {
        // As the program has it from its start.
        AccessibleNotices::install();
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&ReaderListening::record);
        if (QPlatformAccessibility* accessibility = platform())
            accessibility->setActive(true);
    }
    ~ReaderListening()
    {
        if (QPlatformAccessibility* accessibility = platform())
            accessibility->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    ReaderListening(const ReaderListening&) = delete;
    ReaderListening& operator=(const ReaderListening&) = delete;

    // False where the platform has no accessibility at all.
    bool isListening() const { return QAccessible::isActive(); }

    const std::vector<Event>& events() const { return m_events; }
    int count() const { return static_cast<int>(m_events.size()); }
    void clear() { m_events.clear(); }

    // One line per event, for failure messages.
    QStringList describe() const
    {
        QStringList lines;
        const QMetaEnum types = QMetaEnum::fromType<QAccessible::Event>();
        for (const Event& event : m_events) {
            const char* type = types.valueToKey(event.type);
            lines << QStringLiteral("%1 %2#%3 child %4 \"%5\"")
                         .arg(type ? QString::fromLatin1(type) : QString::number(event.type, 16), event.className,
                              event.objectName, QString::number(event.child), event.name);
        }
        return lines;
    }

private:
    static QPlatformAccessibility* platform()
    {
        QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }

    static void record(QAccessibleEvent* event)
    {
        ReaderListening* self = s_current;
        if (!self || !AccessibleNotices::admit(*event))
            return;
        // The bridge takes no notice of this one (Qt has dealt with it).
        if (event->type() == QAccessible::TableModelChanged)
            return;
        Event e { event->type(), event->object(), {}, {}, event->child(), {} };
        if (QObject* object = event->object()) {
            e.className = QString::fromLatin1(object->metaObject()->className());
            e.objectName = object->objectName();
        }
        // As a bridge does, it asks the element behind the event.
        if (QAccessibleInterface* iface = event->accessibleInterface())
            e.name = iface->text(QAccessible::Name);
        self->m_events.push_back(std::move(e));
    }

    inline static ReaderListening* s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    std::vector<Event> m_events;
};

} // namespace testsupport
