#include "views/kit/PageMessage.h"

#include "views/kit/AccessibleAnnouncement.h"
#include "views/kit/AccessibleText.h"
#include "views/kit/StandardAccessibility.h"
#include "platform/ScreenReaderListeners.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// How long a message waits for a page before it on the screen that is still
// loading: a load that takes longer does not keep the others from being told.
constexpr qint64 kLoadingWaitMs = 3000;
// Messages due this close to one another are told together.
constexpr int kTogetherMs = 100;

// Every page message, so that those of one window that are due together are
// told together, in the order of the screen.
QList<PageMessage*>& living()
{
    static QList<PageMessage*> all;
    return all;
}

} // namespace

// Readers that begin to listen while a page shows its message (the program
// starts with its window, a reader starts while it runs) are told where the
// keyboard is and what the pages show: what was told before reached no one.
// A reader that starts asks for notices only once it is up, and presents the
// window first.
void watchReadersArriving()
{
    ScreenReaderListeners::watch(qApp, [] {
        if (!StandardAccessibility::isReaderConnected())
            return;
        StandardAccessibility::sayWhereTheKeyboardIs();
        for (PageMessage* message : std::as_const(living()))
            message->readerArrived();
    });
}

PageMessage::PageMessage(QWidget* page, QWidget* firstStop) : QObject(page), m_page(page)
{
    static const bool watching = [] {
        watchReadersArriving();
        return true;
    }();
    Q_UNUSED(watching);
    living().append(this);
    m_tell.setSingleShot(true);
    connect(&m_tell, &QTimer::timeout, this, &PageMessage::tellWhenDue);
    page->installEventFilter(this);
    if (page->isVisible())
        m_shown.start();
    setFirstStop(firstStop);
    connect(qApp, &QApplication::focusChanged, this, &PageMessage::focusChanged);
}

PageMessage::~PageMessage()
{
    living().removeOne(this);
}

QString PageMessage::sentences(const QStringList& texts)
{
    QString joined;
    for (const QString& shown : texts) {
        QString sentence = accessibleText(shown).simplified();
        if (sentence.isEmpty())
            continue;
        if (!sentence.back().isPunct())
            sentence += QLatin1Char('.');
        if (!joined.isEmpty())
            joined += QLatin1Char(' ');
        joined += sentence;
    }
    return joined;
}

void PageMessage::setFirstStop(QWidget* stop)
{
    if (m_stop == stop)
        return;
    if (m_stop) {
        m_stop->setAccessibleDescription(m_stopDescription);
        if (m_stop != m_page)
            m_stop->removeEventFilter(this);
    }
    m_stop = stop;
    m_stopDescription = stop ? stop->accessibleDescription() : QString();
    if (stop && stop != m_page)
        stop->installEventFilter(this);
    describeStop();
}

void PageMessage::setStopDescription(const QString& description)
{
    m_stopDescription = description;
    describeStop();
}

void PageMessage::setTexts(const QStringList& texts)
{
    const QString text = sentences(texts);
    if (text == m_text)
        return;
    m_text = text;
    describeStop();
    // A message that replaced the one readers heard is news, and so is that
    // one coming back; unless readers are still presenting the keyboard's
    // arrival with it, and so read it as it is now.
    if (m_text != m_told)
        m_told.clear();
    if (!m_text.isEmpty() && m_arrival.isValid() && m_arrival.elapsed() < m_presentingMs && m_arrivedOn
        && QApplication::focusWidget() == m_arrivedOn && m_page && m_page->isVisible())
        m_told = m_text;
    if (!untold()) {
        m_due = false;
        m_tell.stop();
        return;
    }
    scheduleTell(kStillMs);
}

void PageMessage::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    // Those waiting for this page are told now, with its own message if it
    // has one.
    if (!loading && m_page && m_page->isVisible() && StandardAccessibility::isReaderConnected())
        m_tell.start(std::max(kStillMs, m_tell.isActive() ? m_tell.remainingTime() : 0));
}

void PageMessage::describeStop()
{
    if (!m_stop)
        return;
    // Readers take a widget's tool tip for its description where it has none
    // of its own: the message comes after that one, unless it only repeats
    // the name.
    QString description = m_stopDescription;
    if (description.isEmpty() && !m_text.isEmpty()) {
        description = m_stop->toolTip();
        const auto* button = qobject_cast<const QAbstractButton*>(m_stop.data());
        if (description == m_stop->accessibleName() || (button && description == shownMnemonicText(button->text())))
            description.clear();
    }
    if (!m_text.isEmpty())
        description += (description.isEmpty() ? QString() : QStringLiteral(" ")) + m_text;
    if (m_stop->accessibleDescription() != description)
        m_stop->setAccessibleDescription(description);
}

void PageMessage::readerArrived()
{
    // What readers were told before may have reached none of them.
    m_told.clear();
    if (!m_page || !m_page->isVisible() || !untold())
        return;
    watchWindow();
    scheduleTell(kStillMs);
}

void PageMessage::arrived(QWidget* on, int presentingMs)
{
    m_arrivedOn = on;
    m_arrival.start();
    m_presentingMs = presentingMs;
    if (m_page && m_page->isVisible() && !m_text.isEmpty()) {
        m_told = m_text;
        m_due = false;
        m_tell.stop();
    }
}

void PageMessage::focusChanged(QWidget* old, QWidget* now)
{
    if (!now || !old || !m_page || !m_page->isVisible() || now->window() != old->window()
        || now->window() != m_page->window() || !StandardAccessibility::isReaderConnected())
        return;
    // Readers present the panes the keyboard came into: a named one that
    // holds the page, with the texts it shows.
    for (QWidget* pane = now->parentWidget(); pane && !pane->isWindow(); pane = pane->parentWidget()) {
        if (pane->isAncestorOf(old))
            return;
        if (pane != m_page && !pane->isAncestorOf(m_page))
            continue;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(pane);
        if (element && element->role() == QAccessible::Pane && !element->text(QAccessible::Name).isEmpty()) {
            arrived(now, kPresentingMs);
            return;
        }
    }
}

bool PageMessage::untold() const
{
    return !m_text.isEmpty() && m_text != m_told;
}

void PageMessage::scheduleTell(int delayMs)
{
    if (!m_page || !m_page->isVisible() || !untold() || !StandardAccessibility::isReaderConnected())
        return;
    int wait = delayMs;
    // A page that has just come is told once the keyboard rests there.
    if (m_shown.isValid() && m_shown.elapsed() < kRestMs)
        wait = std::max(wait, int(kRestMs - m_shown.elapsed()));
    if (m_tell.isActive())
        wait = std::max(wait, m_tell.remainingTime());
    m_tell.start(wait);
}

void PageMessage::tellWhenDue()
{
    if (!m_page || !m_page->isVisible() || !StandardAccessibility::isReaderConnected()) {
        m_due = false;
        return;
    }
    if (!untold()) {
        m_due = false;
    } else if (!m_due) {
        m_due = true;
        m_dueSince.start();
    }
    if (!readersFollow())
        return;

    // Every message of the window that is due now, and every page of it
    // still loading, in the order the screen shows them: line by line, from
    // the top.
    QWidget* window = m_page->window();
    std::vector<std::pair<QPoint, PageMessage*>> shown;
    for (PageMessage* message : living()) {
        QWidget* page = message->m_page;
        if (!page || !page->isVisible() || page->window() != window)
            continue;
        if (message != this && !message->m_due && message->untold() && message->m_tell.isActive()
            && message->m_tell.remainingTime() <= kTogetherMs) {
            message->m_due = true;
            message->m_dueSince.start();
        }
        if (message->m_loading || (message->m_due && message->untold()))
            shown.emplace_back(page->mapTo(window, QPoint(0, 0)), message);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });

    // Told together, as one announcement: readers say it whole, in its order.
    QStringList said;
    QWidget* within = nullptr;
    bool loadingBefore = false;
    for (const auto& [place, message] : shown) {
        if (message->m_loading) {
            loadingBefore = true;
            continue;
        }
        if (loadingBefore && message->m_dueSince.elapsed() < kLoadingWaitMs) {
            message->m_tell.start(int(kLoadingWaitMs - message->m_dueSince.elapsed()));
            continue;
        }
        said << message->m_text;
        message->m_told = message->m_text;
        message->m_due = false;
        message->m_tell.stop();
        if (!within)
            within = message->m_page;
    }
    if (within)
        AccessibleAnnouncement::announce(within, said.join(QLatin1Char(' ')));
}

bool PageMessage::readersFollow()
{
    watchWindow();
    // Readers follow the active window alone: a window that opens with the
    // page, or is in the background as the message comes, tells it once it
    // is active.
    if (!m_window->isActiveWindow()) {
        m_waitingForWindow = true;
        return false;
    }
    // A window that has just become active is presented first, with the
    // keyboard in it, and that cuts short what was told just before.
    if (m_activated.isValid() && m_activated.elapsed() < kWindowSettleMs) {
        m_tell.start(int(kWindowSettleMs - m_activated.elapsed()));
        return false;
    }
    return true;
}

void PageMessage::watchWindow()
{
    QWidget* window = m_page->window();
    if (m_window == window)
        return;
    if (m_window && m_window != m_page)
        m_window->removeEventFilter(this);
    m_window = window;
    m_activated.invalidate();
    m_waitingForWindow = false;
    if (window != m_page)
        window->installEventFilter(this);
}

bool PageMessage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WindowActivate) {
        m_activated.start();
        if (std::exchange(m_waitingForWindow, false) && (m_due || untold()))
            scheduleTell(kWindowSettleMs);
    }
    if (watched == m_stop && event->type() == QEvent::FocusIn) {
        // The keyboard arrived on the stop, which says the message; with a
        // window that became active, once readers have presented that.
        const bool activation = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
        arrived(m_stop, activation ? kWindowPresentingMs : kPresentingMs);
    }
    if (watched == m_page) {
        if (event->type() == QEvent::Show && !static_cast<QShowEvent*>(event)->spontaneous()) {
            m_shown.start();
            if (StandardAccessibility::isReaderConnected()) {
                watchWindow();
                scheduleTell(kRestMs);
            }
        } else if (event->type() == QEvent::Hide && !static_cast<QHideEvent*>(event)->spontaneous()) {
            m_told.clear();
            m_due = false;
            m_tell.stop();
            m_shown.invalidate();
        }
    }
    return QObject::eventFilter(watched, event);
}
