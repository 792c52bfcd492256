#include "views/kit/AccessibleAnnouncement.h"

#include "views/kit/AccessibleElement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/StandardAccessibility.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// How long a notification stays after it appeared: readers ask for its text
// a while after they heard of it, later still while many events queue up.
constexpr int kNoteLifetimeMs = 10'000;

const QString kBarName = QStringLiteral("accessibleAnnouncements");
const QString kLaterName = QStringLiteral("accessibleAnnouncementLater");

// The status bar the notifications appear in. It draws nothing, takes no
// room in any layout and lets clicks through.
class AnnouncementBar final : public QWidget, public AccessibleElement {
public:
    explicit AnnouncementBar(QWidget* window) : QWidget(window)
    {
        setObjectName(kBarName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::StatusBar; }
    QString accessibleText() const override { return {}; }
    bool accessibleCombinesChildren() const override { return false; }
};

// One announcement: a notification named by its text.
class AnnouncementNote final : public QWidget, public AccessibleElement {
public:
    AnnouncementNote(const QString& text, QWidget* bar) : QWidget(bar), m_text(::accessibleText(text))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Notification; }
    QString accessibleText() const override { return m_text; }

private:
    QString m_text;
};

// How long readers take to present a window that has become active, and the
// keyboard in it: what is told sooner is cut short by that.
constexpr int kWindowSettleMs = 1000;

void announceNow(QWidget* within, const QString& text)
{
    QWidget* window = within->window();
    auto* bar = window->findChild<QWidget*>(kBarName, Qt::FindDirectChildrenOnly);
    if (!bar) {
        bar = new AnnouncementBar(window);
        bar->show();
    }
    // Shown, the new notification tells readers of itself, and they read it.
    auto* note = new AnnouncementNote(text, bar);
    note->show();
    QTimer::singleShot(kNoteLifetimeMs, note, &QObject::deleteLater);
}

// An announcement for a window that is not the active one (a dialog of it
// has just closed, or the user is elsewhere): told once the window is active
// again and readers have presented it, while what it tells of still shows.
class LaterAnnouncement final : public QObject {
public:
    LaterAnnouncement(QWidget* within, const QString& text)
        : QObject(within), m_within(within), m_window(within->window()), m_text(text)
    {
        setObjectName(kLaterName);
        m_window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate && !m_waiting) {
            m_waiting = true;
            QTimer::singleShot(kWindowSettleMs, this, [this] {
                if (m_within->isVisible() && m_window->isActiveWindow() && StandardAccessibility::isReaderConnected())
                    announceNow(m_within, m_text);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_within;
    QPointer<QWidget> m_window;
    QString m_text;
    bool m_waiting = false;
};

} // namespace

void AccessibleAnnouncement::announce(QWidget* within, const QString& text)
{
    if (!within || text.isEmpty() || !StandardAccessibility::isReaderConnected())
        return;
    QWidget* window = within->window();
    if (!window->isVisible())
        return;
    if (!window->isActiveWindow()) {
        // What was to be told of the same place before is out of date.
        for (QObject* earlier : within->findChildren<QObject*>(kLaterName, Qt::FindDirectChildrenOnly))
            delete earlier;
        new LaterAnnouncement(within, text);
        return;
    }
    announceNow(within, text);
}
